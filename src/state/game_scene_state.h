#pragma once
// The fishing scene's process-wide values, read and written by the application object,
// the spawners and the scene. GameScene derives from this holder, so screens write
// GameScene::cGameType; modules below the fishing scene name the holder.

#include <cstdint>

class Fish;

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
    // Robot seat 0 to 3 is occupied (matches only); the weapon moves only occupied seats.
    static bool bRobotPos[4];
    // The player's bottom seat in a match (0 left, 1 right); 8 outside matches.
    static signed char cSelfPos;
    // Toggled by every new bullet, so that successive bullets flash in opposite phases.
    static bool bBulletShan;
};
