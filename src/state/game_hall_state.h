#pragma once
// The hall's process-wide values. GameHallLayer derives from this holder; the
// configuration tables and the spawners below the hall read the room number here.

#include <string>

namespace eng {
class CharMapLabel;
}

class GameHallState {
public:
    static unsigned char binGame;             // 1 while the fishing scene is the running screen
    static unsigned char hall_bShengyinShow;  // sound buttons show: 1 sound on, 0 off
    static int RoomType;                      // room number of the last room chosen (0-based)
    static unsigned char bJiuji;              // 1 while the room is the bankruptcy-relief match
    static unsigned char bNetOver;            // the hall connection is considered lost
    static int bs_moshi;                      // the match tier chosen (1 to 4), for the robots' odds
    // The font of the game's labels ("minijianling.ttf"); empty means the default font.
    static std::string wordKind;
    // 1 while the leave-the-game dialog is open; every Gongxi clears it when it is closed
    // by its exit.
    static unsigned char exitIsCun;
    // The room's multiplier range, from "boss_low_odd_%d" and "boss_high_%d" of the room
    // entered: indices sceneLowPao - 1 to sceneHighPao - 1 are usable there.
    static int sceneLowPao;
    static int sceneHighPao;
    // The coin and diamond figures of the hall's top bar, borrowed from the hall that set
    // them; it clears them when it goes, so other screens see null while no hall exists.
    static eng::CharMapLabel* yubiLabel;
    static eng::CharMapLabel* zuanshiLabel;
    static unsigned char checkRedPoing;   // the hint dots must be recomputed next frame
    static unsigned char isCheckBS;       // the match hall's sign-up state must be rechecked
    static int hall_hb_times;             // red-packet countdown, seconds
    static unsigned char hall_hb_kaiguan; // red-packet switch
    // The VIP daily gift asked for (message 64) and not answered yet, and when (monotonic
    // seconds): the VIP buttons of the hall and the scene send nothing more meanwhile.
    static bool vipGiftOut;
    static double vipGiftSentAt;
};
