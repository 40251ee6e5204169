#include "fishing/game_scene.h"

int32_t GameScene::houtaiTime = 0;
int32_t GameScene::qiantaiTime = 0;
unsigned char GameScene::isduankai = 0;
signed char GameScene::cGameType = 0;
