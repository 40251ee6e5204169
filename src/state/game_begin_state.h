#pragma once
// The title screen's process-wide values and the services every screen uses through
// GameBegin: the sound switches and requests, and the save files. GameBegin (the title
// screen) derives from this holder; modules below the title screen name the holder.
// The services are defined in data/ (save files and sound rules), below every screen.

#include <string>

class GameBeginState {
public:
    // --- sound (data/game_begin_sound.cpp) ---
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

    // --- title screen state ---
    static unsigned char dengluCheng;  // 1 starts the hall loading steps (start button or host)
    static unsigned char sj_flag1;     // 1 asks the title screen's next update to claim the rating reward
    static int curScene;               // the kind of screen showing: 1 title, 2 hall, 4 fishing scene
    // The cannon families' thresholds over the multiplier index: below 1, 2, 5, 9, 14, 20.
    static constexpr int WangW[6] = {1, 2, 5, 9, 14, 20};

    // --- save files (data/game_begin_save.cpp) ---
    // One 32-bit value per file in the writable directory, stored as scrambled decimal text.
    static int getFileData(const std::string& name);
    static void setFileData(const std::string& name, int value);
};
