#pragma once
// GameHallLayer: the hall (lobby) screen. Its static members are process-wide state that
// other screens read and write; the screen itself arrives with the hall.

class GameHallLayer {
public:
    static unsigned char binGame;             // 1 while the fishing scene is the running screen
    static unsigned char hall_bShengyinShow;  // sound buttons show: 1 sound on, 0 off
};
