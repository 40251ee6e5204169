#pragma once
// LogoLayer: the start-up screen. Its static members are the server addresses learnt at
// start-up, read by every screen that (re)connects; the screen itself arrives with the
// start-up sequence.

#include <string>

class LogoLayer {
public:
    static std::string gHIpStr;    // hall server address
    static std::string gHPortStr;  // hall server port, decimal text
    static std::string gGIpStr;    // game server address
    static std::string gGPortStr;  // game server port, decimal text
};
