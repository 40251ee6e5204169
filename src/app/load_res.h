#pragma once
// LoadRes: the loading screen between the hall and the fishing scene. This header holds
// its process-wide values and the operations that put a room's sprite sheets and
// animations into the engine's caches; the screen itself is built on top of them.

#include <string>

#include "state/load_res_state.h"

class LoadRes : public LoadResState {
public:
    // Fish sprite-sheet pairs in the package of room number `room` (1-based); 0 outside 1..16.
    static int roomSheetCount(int room);

    // Adds the fish sprite sheets of room number N (room index + 1): rooms 4 to 12 from the
    // writable directory ("scene<N>fishlist<k>.plist"), match rooms 91 to 94 and rooms up to
    // 3 from the resources ("BSscene/BSscene<n>fishlist1.plist").
    static void addResource(int N);
    // Builds the fish animations of room RoomType from its fish-information table:
    // "fish_animation_<room>_<i>" and "dfish_animation_<i>" for fish kinds 0 to 23.
    static void loadAnimate();
    // The two fixed animation groups (coins, waves, cannon effects, ...), built at the
    // loading steps 11 and 14. Animations already in the cache are left as they are.
    static void loadFirstAnimations();
    static void loadSecondAnimations();
};
