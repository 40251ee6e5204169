#pragma once
// GameHallLayer: the hall (lobby) screen. Its static members are process-wide state that
// other screens read and write; the screen itself arrives with the hall.

namespace net {
class TcpClientSocket;
}

class GameHallLayer {
public:
    // The process-wide hall connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetHallSocket();


    static unsigned char binGame;             // 1 while the fishing scene is the running screen
    static unsigned char hall_bShengyinShow;  // sound buttons show: 1 sound on, 0 off
    // Room number of the last room chosen (0-based). Defined in data/game_hall_room.cpp,
    // because the configuration tables below the hall read it.
    static int RoomType;
    // The room's multiplier range, from "boss_low_odd_%d" and "boss_high_%d" of the room
    // entered: indices sceneLowPao - 1 to sceneHighPao - 1 are usable there. Defined
    // beside RoomType, because the fishing station below the hall reads them.
    static int sceneLowPao;
    static int sceneHighPao;
    static unsigned char bJiuji;  // 1 while the room is the bankruptcy-relief match
};
