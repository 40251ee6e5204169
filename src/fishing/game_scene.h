#pragma once
// GameScene: the fishing scene. Its static members are process-wide state shared with the
// application object and the hall; the scene itself arrives with the fishing scene.

#include <cstdint>

namespace net {
class TcpClientSocket;
}

class GameScene {
public:
    // The process-wide game connection (created on first use, never destroyed).
    static net::TcpClientSocket* GetGameSocket();


    static int32_t houtaiTime;       // when the app last went to the background during a match
    static int32_t qiantaiTime;      // when it last came back during a match
    static unsigned char isduankai;  // the match connection is to be treated as broken
    static signed char cGameType;    // 0 ordinary room, 1 match
};
