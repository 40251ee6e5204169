#include "hall/game_hall_layer.h"

#include "net/connections.h"

unsigned char GameHallLayer::binGame = 0;
unsigned char GameHallLayer::hall_bShengyinShow = 1;
unsigned char GameHallLayer::bJiuji = 0;
std::string GameHallLayer::wordKind = "minijianling.ttf";
unsigned char GameHallLayer::exitIsCun = 0;

net::TcpClientSocket* GameHallLayer::GetHallSocket() { return &net::hallSocket(); }
