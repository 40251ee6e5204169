#pragma once
// GameBegin: the title screen. Its static members are process-wide services used by every
// screen: the sound switches and requests, and the save files. The screen itself arrives
// with the title screen; until then the class holds only the statics.

#include <string>

class GameBegin {
public:
    // --- sound (game_begin_sound.cpp) ---
    static unsigned char canPlayMusic;  // 1: background music may play
    static unsigned char canPlaySound;  // 1: effects may play
    static int musicNum;                // scene code of the last request made while music was on

    // Plays an effect once; a name without "/" is taken from "music/".
    static void playSound(const std::string& name);
    // One of the four button clicks at random.
    static void buttonSound();
    // Starts the background music of scene `code`; `name` is accepted and ignored.
    static void playMusic(const std::string& name, signed char code);
    static void stopMusic();

    // --- title screen state (game_begin_state.cpp) ---
    static unsigned char dengluCheng;  // 1 starts the hall loading steps (start button or host)

    // --- save files (game_begin_save.cpp) ---
    // One 32-bit value per file in the writable directory, stored as scrambled decimal text.
    static int getFileData(const std::string& name);
    static void setFileData(const std::string& name, int value);
};
