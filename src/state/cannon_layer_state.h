#pragma once
// The player's cannon station's process-wide values, read and written by the station, the
// fishing scene, the multiplier unlock screen and the robots. CannonLayer derives from
// this holder, so screens write CannonLayer::bToMax; modules below the station (the hall's
// unlock screen) name the holder.
//
// The label pointers are borrowed from the station that set them; it clears them when it
// goes.

namespace eng {
class CharMapLabel;
class Sprite;
}

class CannonLayerState {
public:
    static constexpr int kTableSize = 20;

    static int cBeiShu[kTableSize];  // bet per shot of each multiplier index ("bljs_rate_%d")
    static int _type;                // the player's multiplier index
    static int cNowMaxPao;           // highest unlocked index ("gameMaxPao.txt" - 1), -1: none
    static int GameLv;               // player level
    static int GameExp;              // experience
    static eng::CharMapLabel* GameCoinLabel[5];  // coins per seat (0..3 robots, 4 the player)
    static eng::CharMapLabel* GameZuanshiLabel;  // the player's diamonds
    static char cConinNum[14];   // the last coin number shown, as text
    static char cZuanShiNum[14];  // the last diamond number shown, as text
    static float robotPos1;  // x of the left seats
    static float robotPos2;  // x of the right seats
    static int RobotMoney[4];
    // Requests consumed by the station's per-frame work.
    static bool bToMax;              // select the highest unlocked multiplier (unlock screen)
    static bool bupdateJiesuo;       // the unlock screen unlocked one: select it
    static bool bShowJieSuo;         // show the unlock hint
    static bool bShowJieSuoXiaoShi;  // re-check the unlock hint, hide it when unaffordable
    static bool isToMaxFlag;         // a level-up unlocked one: the new-multiplier notice
    static bool bLvUp;               // show the level-up dialog
    static bool bCanJieSuo;          // an automatic unlock waits for a cannon skill to end
    static bool bFirstChoose;        // the side buttons are folded away
    // The cannon skills: while one is active the player's shots use its kind, cost nothing.
    static bool bFanWeiShoot, bJiGuangShoot, bVipPaoShoot;
    static int typeFanWei;   // scope grade index 0..4
    static int typeJiGuang;  // laser grade index 0..4
    static int iFanWeiCoin[5], iJiGuangCoin[5];  // coin prices per grade ("fwp_yb_%d", "jgp_yb_%d")
    static int iLvMoney, iLvZuan;                // rewards of the latest level-up
    // The level display: the level number, the experience bar's fill, the title picture.
    static eng::CharMapLabel* GameExpLabel;
    static eng::Sprite* jingyanTiao;
    static eng::Sprite* GameChenghao;
    // The skill buttons' use counters (freeze, speed-up, scope, laser, VIP).
    static eng::CharMapLabel* CountDingPing;
    static eng::CharMapLabel* CountJiaSu;
    static eng::CharMapLabel* CountFanWei;
    static eng::CharMapLabel* CountJiGuang;
    static eng::CharMapLabel* CountVipPao;
    // A level-up asks for the first-use guide of the laser (level 2) or the scope (level 5).
    static bool bJiGuangyindao, bFanweiyindao;
};
