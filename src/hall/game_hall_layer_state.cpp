#include "hall/game_hall_layer.h"

unsigned char GameHallLayer::binGame = 0;
unsigned char GameHallLayer::hall_bShengyinShow = 1;
