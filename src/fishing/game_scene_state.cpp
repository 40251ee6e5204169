#include "fishing/game_scene.h"

#include "fishing/match_odds.h"
#include "net/connections.h"

net::TcpClientSocket* GameScene::GetGameSocket() { return &net::gameSocket(); }

void GameScene::load_gailv(char tier) { MatchOdds::load(tier); }

bool GameScene::suiji_jiafen() { return MatchOdds::roll(); }
