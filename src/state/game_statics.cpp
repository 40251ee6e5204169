#include "state/game_statics.h"

#include "state/game_begin_state.h"
#include "state/game_hall_state.h"
#include "state/game_scene_state.h"
#include "state/load_res_state.h"
#include "state/logo_state.h"

// The start values. resetGameStatics() writes the same ones, so both stay in one place.
int32_t GameSceneState::houtaiTime;
int32_t GameSceneState::qiantaiTime;
unsigned char GameSceneState::isduankai;
signed char GameSceneState::cGameType;
unsigned char GameSceneState::bSaJingbi;
int GameSceneState::SmallBossId = 85;
int GameSceneState::BigBossId = 85;
Fish* GameSceneState::ShootFish[4];

unsigned char GameHallState::binGame;
unsigned char GameHallState::hall_bShengyinShow = 1;
int GameHallState::RoomType;
unsigned char GameHallState::bJiuji;
std::string GameHallState::wordKind = "minijianling.ttf";
unsigned char GameHallState::exitIsCun;

std::string LogoState::gHIpStr;
std::string LogoState::gHPortStr;
std::string LogoState::gGIpStr;
std::string LogoState::gGPortStr;

int LoadResState::RoomType;
int LoadResState::hasWifi = -1;
unsigned char LoadResState::bFirtDingPing;
unsigned char LoadResState::bFirstJiaSu;
unsigned char LoadResState::bFirstFanWei;
unsigned char LoadResState::bFirstJiGuang;

unsigned char GameBeginState::canPlayMusic = 1;
unsigned char GameBeginState::canPlaySound = 1;
int GameBeginState::musicNum = 1;
unsigned char GameBeginState::dengluCheng;

void resetGameStatics() {
    GameSceneState::houtaiTime = 0;
    GameSceneState::qiantaiTime = 0;
    GameSceneState::isduankai = 0;
    GameSceneState::cGameType = 0;
    GameSceneState::bSaJingbi = 0;
    GameSceneState::SmallBossId = 85;
    GameSceneState::BigBossId = 85;
    for (Fish*& f : GameSceneState::ShootFish) f = nullptr;

    GameHallState::binGame = 0;
    GameHallState::hall_bShengyinShow = 1;
    GameHallState::RoomType = 0;
    GameHallState::bJiuji = 0;
    GameHallState::wordKind = "minijianling.ttf";
    GameHallState::exitIsCun = 0;

    LogoState::gHIpStr.clear();
    LogoState::gHPortStr.clear();
    LogoState::gGIpStr.clear();
    LogoState::gGPortStr.clear();

    LoadResState::RoomType = 0;
    LoadResState::hasWifi = -1;
    LoadResState::bFirtDingPing = 0;
    LoadResState::bFirstJiaSu = 0;
    LoadResState::bFirstFanWei = 0;
    LoadResState::bFirstJiGuang = 0;

    GameBeginState::canPlayMusic = 1;
    GameBeginState::canPlaySound = 1;
    GameBeginState::musicNum = 1;
    GameBeginState::dengluCheng = 0;
}
