/*
 * Gives callers the one shared hall connection, as a pointer that is never null.
 */
#include "hall/game_hall_layer.h"

#include "net/connections.h"

net::TcpClientSocket* GameHallLayer::GetHallSocket() { return &net::hallSocket(); }
