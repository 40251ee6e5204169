#pragma once
// The loading screen's process-wide values. LoadRes derives from this holder; the host
// bridge and the skills read them.

class LoadResState {
public:
    // Room number to load (0-based, as GameHallState::RoomType); set by the opener.
    static int RoomType;
    // Network kind reported by the host: -1 nothing pending, 1 on Wi-Fi, 0 not on Wi-Fi.
    static int hasWifi;
    // 1 while the free first use of freeze, speed-up, scope and laser is still available.
    static unsigned char bFirtDingPing;
    static unsigned char bFirstJiaSu;
    static unsigned char bFirstFanWei;
    static unsigned char bFirstJiGuang;
};
