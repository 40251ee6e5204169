#pragma once
// The services every screen reaches through GameBegin: the sound requests and the save
// files. GameBegin (the title screen) derives from this class and from its holder
// GameBeginState; modules below the title screen name this class.

#include <string>

class GameBeginServices {
public:
    // --- sound (game_begin_sound.cpp); the switches are GameBeginState's ---
    // Plays an effect once; a name without "/" is taken from "music/".
    static void playSound(const std::string& name);
    // One of the four button clicks at random.
    static void buttonSound();
    // Starts the background music of scene `code`; `name` is accepted and ignored.
    static void playMusic(const std::string& name, signed char code);
    static void stopMusic();

    // --- save files (game_begin_save.cpp, over save_file.h) ---
    // One 32-bit value per file in the writable directory, stored as scrambled decimal text.
    static int getFileData(const std::string& name);
    static void setFileData(const std::string& name, int value);
};
