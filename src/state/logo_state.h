#pragma once
// The server addresses learnt at start-up, read by every screen that (re)connects.
// LogoLayer (the start-up screen) derives from this holder.

#include <string>

class LogoState {
public:
    static std::string gHIpStr;    // hall server address
    static std::string gHPortStr;  // hall server port, decimal text
    static std::string gGIpStr;    // game server address
    static std::string gGPortStr;  // game server port, decimal text
};
