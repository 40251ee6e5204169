// GameHallLayer::RoomType is defined here, below the hall, because the configuration
// tables (StaticData) read it and this library sits under the hall's.
#include "hall/game_hall_layer.h"

int GameHallLayer::RoomType = 0;
int GameHallLayer::sceneLowPao = 1;
int GameHallLayer::sceneHighPao = 20;
