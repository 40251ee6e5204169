#pragma once
// The fishing scene's process-wide values, read and written by the application object,
// the spawners and the scene. GameScene derives from this holder, so screens write
// GameScene::cGameType; modules below the fishing scene name the holder.

#include <cstdint>

#include "engine/base/types.h"

class Fish;

// The session's books, kept for the log line of leaving and the test scripts: what the
// player paid for shots and what the server credited.
struct SessionBooks {
    int64_t bets = 0, betCoins = 0;        // shots paid for
    int64_t credits = 0, creditCoins = 0;  // credits (message 5) applied
    int pendingCredits = 0;                // catches reported and decided, not yet credited
};

class GameSceneState {
public:
    static int32_t houtaiTime;       // when the app last went to the background during a match
    static int32_t qiantaiTime;      // when it last came back during a match
    static unsigned char isduankai;  // the match connection is to be treated as broken
    static signed char cGameType;    // 0 ordinary room, 1 match
    static unsigned char bSaJingbi;  // 1 asks the scene loop for the coin shower (it clears it)

    // Appearance numbers (64 to 85) of the small and the big boss: they pick the boss
    // pictures and the collision table entries. A spawner that sends a boss sets both to
    // 85; a tide draws them.
    static int SmallBossId;
    static int BigBossId;
    // The fish each robot seat (0 to 3) aims at, or null. Observers: the spawners clear an
    // entry when they remove its fish.
    static Fish* ShootFish[4];

    // The game connection is taken as lost: set when a send finds the socket closed,
    // cleared by the server's table messages. While set, the station refuses shots.
    static unsigned char bNetOver;
    // The game login shots are fired under: counts up each time a login (game message 1)
    // is sent. bLoginAnswered: that login's reply has been applied and the connection has
    // not been seen lost since. A server restarted with bullets in flight knows none of
    // the bets of the old connection, so only shots of an answered login on a live link
    // may make catch attempts and reports. Before any login nothing is in doubt: true.
    static int iLogin;
    static bool bLoginAnswered;
    // The connection is seen lost: shots stop, and no catch is attempted or reported
    // until the next login reply.
    static void markNetLost() {
        bNetOver = 1;
        bLoginAnswered = false;
    }
    // A login (message 1) goes out: shots fired from now on belong to it.
    static void loginSent() {
        ++iLogin;
        bLoginAnswered = false;
    }
    static void loginAnswered() { bLoginAnswered = true; }
    // Catch attempts and reports may be made, and shots fired.
    static bool reportsOpen() { return bLoginAnswered && bNetOver == 0; }
    // Robot seat 0 to 3 is occupied (matches only); the weapon moves only occupied seats.
    static bool bRobotPos[4];
    // The player's bottom seat in a match (0 left, 1 right); 8 outside matches.
    static signed char cSelfPos;
    // The robots of a match: class 1..3 (3 the richest and most skilled) and VIP mark.
    static signed char cRobotIQ[4];
    static bool bRobotVip[4];
    // The match board's scores; entry 3 is the player's match score (the coins its
    // catches won in the match).
    static int64_t bs_jfb_num[4];
    // Toggled by every new bullet, so that successive bullets flash in opposite phases.
    static bool bBulletShan;

    // --- the game connection ---
    // While bNetOver is set the catch table is held at 0 (messages 2, 15 and 20 clear it).
    static int32_t iRank;  // the player's rank from the game login reply (matches)
    static SessionBooks books;

    // --- the catch table (see fishing/catch_odds.h) ---
    static constexpr int kCatchTableSize = 600;
    static int16_t fishdeadIndex[kCatchTableSize];  // thresholds in 1/10000; 0..589 are used
    static int16_t fishdeadIndexCount;              // next threshold to use, 0..589
    static int32_t Water;                           // in 1/100000
    static int32_t WaterTwo;                        // the second water, for a few attempts
    static signed char fishdeadIndexCountWaterTwoMax;  // attempts under WaterTwo; 0: Water applies
    static int16_t fishdeadIndexCountWaterTwo;         // attempts made under WaterTwo so far
    // The cursor has wrapped and no new table has come: the entries are being used again,
    // and the server pays no entry twice.
    static bool tableReused;

    // --- the match odds file (see fishing/match_odds.h) ---
    static float gailv_jian[33];
    static float gailv_jia[33];
    static float jian_gailv;
    static float jia_gailv;     // percent chance of the match bonus roll
    static int gailv_shijian;   // match second of the second roll; -1 until a file is read
    static int gailv_tmp;       // numbers read so far from the file being received
    static bool is_success_load;
    static bool is_jiafen;      // result of the last bonus roll

    // --- catch effects the scene loop starts (see fishing/game_scene.h) ---
    static eng::Vec2 DeadFishPos;  // where the explosions play
    static bool bBaoZha;           // play the explosions

    // --- requests from other screens ---
    static int GoNewSence;              // 1 or 2: tell the player to move to a new room
    static bool isBiSaiVis;             // announce the match mode
    static bool lingjiangflag;          // advance the online-time reward clock
    static bool bGoMatchGame;           // start the match
};
