#pragma once
// GameHallLayer: the hall (lobby) screen. Its static members are process-wide state that
// other screens read and write; the screen itself arrives with the hall.

#include <string>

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
    static unsigned char bJiuji;  // 1 while the room is the bankruptcy-relief match
    // The font of the game's labels ("minijianling.ttf"); empty means the default font.
    static std::string wordKind;
    // 1 while the leave-the-game dialog is open; every Gongxi clears it when it is closed
    // by its exit.
    static unsigned char exitIsCun;
};
