#pragma once
// The title screen's process-wide values: the sound switches and the start request.
// GameBegin (the title screen) derives from this holder; modules below the title screen
// name the holder. The services GameBegin offers (sound requests, save files) are
// data/game_begin_services.h's.

class GameBeginState {
public:
    // --- sound (data/game_begin_sound.cpp) ---
    static unsigned char canPlayMusic;  // 1: background music may play
    static unsigned char canPlaySound;  // 1: effects may play
    static int musicNum;                // scene code of the last request made while music was on

    // --- title screen state ---
    static unsigned char dengluCheng;  // 1 starts the hall loading steps (start button or host)
    static unsigned char sj_flag1;     // 1 asks the title screen's next update to claim the rating reward
    static int curScene;               // the kind of screen showing: 1 title, 2 hall, 4 fishing scene
    // The cannon families' thresholds over the multiplier index: below 1, 2, 5, 9, 14, 20.
    static constexpr int WangW[6] = {1, 2, 5, 9, 14, 20};
};
