#include "state/game_statics.h"

#include <algorithm>
#include <iterator>

#include "state/cannon_layer_state.h"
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
unsigned char GameSceneState::bNetOver;
bool GameSceneState::bRobotPos[4];
signed char GameSceneState::cSelfPos = 8;
bool GameSceneState::bBulletShan;

unsigned char GameHallState::binGame;
unsigned char GameHallState::hall_bShengyinShow = 1;
int GameHallState::RoomType;
unsigned char GameHallState::bJiuji;
std::string GameHallState::wordKind = "minijianling.ttf";
unsigned char GameHallState::exitIsCun;
int GameHallState::sceneLowPao = 1;
int GameHallState::sceneHighPao = 20;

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

int CannonLayerState::cBeiShu[kTableSize];
int CannonLayerState::_type;
int CannonLayerState::cNowMaxPao;
int CannonLayerState::GameLv = 1;
int CannonLayerState::GameExp;
eng::CharMapLabel* CannonLayerState::GameCoinLabel[5];
eng::CharMapLabel* CannonLayerState::GameZuanshiLabel;
char CannonLayerState::cConinNum[14];
char CannonLayerState::cZuanShiNum[14];
float CannonLayerState::robotPos1 = 1024 * 0.28f;
float CannonLayerState::robotPos2 = 1024 * 0.72f;
int CannonLayerState::RobotMoney[4];
bool CannonLayerState::bToMax;
bool CannonLayerState::bupdateJiesuo;
bool CannonLayerState::bShowJieSuo;
bool CannonLayerState::bShowJieSuoXiaoShi;
bool CannonLayerState::isToMaxFlag;
bool CannonLayerState::bLvUp;
bool CannonLayerState::bCanJieSuo;
bool CannonLayerState::bFirstChoose = true;
bool CannonLayerState::bFanWeiShoot;
bool CannonLayerState::bJiGuangShoot;
bool CannonLayerState::bVipPaoShoot;
int CannonLayerState::typeFanWei;
int CannonLayerState::typeJiGuang;
int CannonLayerState::iFanWeiCoin[5];
int CannonLayerState::iJiGuangCoin[5];
int CannonLayerState::iLvMoney;
int CannonLayerState::iLvZuan;

void resetGameStatics() {
    GameSceneState::houtaiTime = 0;
    GameSceneState::qiantaiTime = 0;
    GameSceneState::isduankai = 0;
    GameSceneState::cGameType = 0;
    GameSceneState::bSaJingbi = 0;
    GameSceneState::SmallBossId = 85;
    GameSceneState::BigBossId = 85;
    for (Fish*& f : GameSceneState::ShootFish) f = nullptr;
    GameSceneState::bNetOver = 0;
    for (bool& b : GameSceneState::bRobotPos) b = false;
    GameSceneState::cSelfPos = 8;
    GameSceneState::bBulletShan = false;

    GameHallState::binGame = 0;
    GameHallState::hall_bShengyinShow = 1;
    GameHallState::RoomType = 0;
    GameHallState::bJiuji = 0;
    GameHallState::wordKind = "minijianling.ttf";
    GameHallState::exitIsCun = 0;
    GameHallState::sceneLowPao = 1;
    GameHallState::sceneHighPao = 20;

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

    using C = CannonLayerState;
    std::fill(std::begin(C::cBeiShu), std::end(C::cBeiShu), 0);
    C::_type = 0;
    C::cNowMaxPao = 0;
    C::GameLv = 1;
    C::GameExp = 0;
    std::fill(std::begin(C::GameCoinLabel), std::end(C::GameCoinLabel), nullptr);
    C::GameZuanshiLabel = nullptr;
    C::cConinNum[0] = C::cZuanShiNum[0] = '\0';
    C::robotPos1 = 1024 * 0.28f;
    C::robotPos2 = 1024 * 0.72f;
    std::fill(std::begin(C::RobotMoney), std::end(C::RobotMoney), 0);
    C::bToMax = C::bupdateJiesuo = C::bShowJieSuo = C::bShowJieSuoXiaoShi = false;
    C::isToMaxFlag = C::bLvUp = C::bCanJieSuo = false;
    C::bFirstChoose = true;
    C::bFanWeiShoot = C::bJiGuangShoot = C::bVipPaoShoot = false;
    C::typeFanWei = C::typeJiGuang = 0;
    std::fill(std::begin(C::iFanWeiCoin), std::end(C::iFanWeiCoin), 0);
    std::fill(std::begin(C::iJiGuangCoin), std::end(C::iJiGuangCoin), 0);
    C::iLvMoney = C::iLvZuan = 0;
}
