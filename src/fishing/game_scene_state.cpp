#include "fishing/game_scene.h"

#include "net/connections.h"

int32_t GameScene::houtaiTime = 0;
int32_t GameScene::qiantaiTime = 0;
unsigned char GameScene::isduankai = 0;
signed char GameScene::cGameType = 0;
int GameScene::SmallBossId = 85;
int GameScene::BigBossId = 85;
Fish* GameScene::ShootFish[4] = {nullptr, nullptr, nullptr, nullptr};
unsigned char GameScene::bNetOver = 0;
bool GameScene::bRobotPos[4] = {false, false, false, false};
signed char GameScene::cSelfPos = 8;
bool GameScene::bBulletShan = false;

net::TcpClientSocket* GameScene::GetGameSocket() { return &net::gameSocket(); }
