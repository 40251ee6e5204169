/*
 * Gives callers the address of the connection that net::gameSocket() returns.
 */
#include "fishing/game_scene.h"

#include "net/connections.h"

net::TcpClientSocket* GameScene::GetGameSocket() { return &net::gameSocket(); }
