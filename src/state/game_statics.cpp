/*
 * Gives the process-wide values of the state holders their storage and start values, and puts them
 * back on request. A definition without an initializer starts at zero, false or null, as the
 * language does for statics. resetGameStatics() assigns the start values again by hand, holder by
 * holder. Nothing links the two lists: a start value changed in one must be changed in the other,
 * and a new static needs a line in both. The reset only overwrites, so label, sprite and fish
 * pointers become null while the objects they pointed to live on.
 */
#include "state/game_statics.h"

#include <algorithm>
#include <iterator>

#include "state/cannon_layer_state.h"
#include "state/all_robot_state.h"
#include "state/boss_fish_state.h"
#include "state/fish_layer_state.h"
#include "state/game_begin_state.h"
#include "state/game_hall_state.h"
#include "state/game_scene_state.h"
#include "state/load_res_state.h"
#include "state/logo_state.h"
#include "state/static_data_state.h"

// The start values. resetGameStatics() writes the same ones, so both stay in one place.
int32_t GameSceneState::houtaiTime;
int32_t GameSceneState::qiantaiTime;
unsigned char GameSceneState::isduankai;
signed char GameSceneState::cGameType;
unsigned char GameSceneState::bSaJingbi;
// The picture numbers run from 64 to 85, so the zero of a plain static would lie outside them.
// With 85 both ids name a usable picture before any spawner has chosen one.
int GameSceneState::SmallBossId = 85;
int GameSceneState::BigBossId = 85;
Fish* GameSceneState::ShootFish[4];
unsigned char GameSceneState::bNetOver;
int GameSceneState::iLogin;
// Together with bNetOver at 0 this makes reportsOpen() true from the start. With false it would
// stay closed until a login reply arrived.
bool GameSceneState::bLoginAnswered = true;
bool GameSceneState::bRobotPos[4];
// 0 is a real value here, the left bottom seat, so "no seat" needs a number of its own.
signed char GameSceneState::cSelfPos = 8;
bool GameSceneState::bBulletShan;
int32_t GameSceneState::iRank;
SessionBooks GameSceneState::books;
int16_t GameSceneState::fishdeadIndex[GameSceneState::kCatchTableSize];
int16_t GameSceneState::fishdeadIndexCount;
int32_t GameSceneState::Water;
int32_t GameSceneState::WaterTwo;
signed char GameSceneState::fishdeadIndexCountWaterTwoMax;
int16_t GameSceneState::fishdeadIndexCountWaterTwo;
bool GameSceneState::tableReused;
float GameSceneState::gailv_jian[33];
float GameSceneState::gailv_jia[33];
float GameSceneState::jian_gailv;
float GameSceneState::jia_gailv;
// Second 0 could be a real time in a match, so "no file read" has to be negative.
int GameSceneState::gailv_shijian = -1;
int GameSceneState::gailv_tmp;
bool GameSceneState::is_success_load;
bool GameSceneState::is_jiafen;
eng::Vec2 GameSceneState::DeadFishPos;
bool GameSceneState::bBaoZha;
int GameSceneState::GoNewSence;
bool GameSceneState::isBiSaiVis;
bool GameSceneState::lingjiangflag;
bool GameSceneState::bGoMatchGame;

unsigned char GameHallState::binGame;
// Starts in step with canPlayMusic and canPlaySound, which are 1 too; otherwise the buttons would
// show sound off while it plays.
unsigned char GameHallState::hall_bShengyinShow = 1;
int GameHallState::RoomType;
unsigned char GameHallState::bJiuji;
unsigned char GameHallState::bNetOver;
int GameHallState::bs_moshi;
bool AllRobotState::shanshan;
// A string may be constructed at run time before main. The order between source files is not
// fixed, so a static initializer elsewhere must not read it.
std::string GameHallState::wordKind = "minijianling.ttf";
unsigned char GameHallState::exitIsCun;
// The bounds count from 1 and the indices from 0: 1 and 20 open the indices 0 to 19, twenty
// multipliers, until a room sets its own range.
int GameHallState::sceneLowPao = 1;
int GameHallState::sceneHighPao = 20;
eng::CharMapLabel* GameHallState::yubiLabel;
eng::CharMapLabel* GameHallState::zuanshiLabel;
// Starts as requested, so the hint dots are worked out once without an event having to ask for it.
unsigned char GameHallState::checkRedPoing = 1;
unsigned char GameHallState::isCheckBS;
int GameHallState::hall_hb_times;
unsigned char GameHallState::hall_hb_kaiguan = 1;
bool GameHallState::vipGiftOut = false;
double GameHallState::vipGiftSentAt = 0;

std::string LogoState::gHIpStr;
std::string LogoState::gHPortStr;
std::string LogoState::gGIpStr;
std::string LogoState::gGPortStr;

int LoadResState::RoomType;
// 0 is a real report (not on Wi-Fi), so a zero start would look like an answer from the host.
int LoadResState::hasWifi = -1;
unsigned char LoadResState::bFirtDingPing;
unsigned char LoadResState::bFirstJiaSu;
unsigned char LoadResState::bFirstFanWei;
unsigned char LoadResState::bFirstJiGuang;

int BossFishState::set;
bool FishLayerState::bDingping;
// Room numbers begin at 0. Starting at 0 would make the first room's table look built already, and
// the request for it would build nothing.
int StaticDataState::roomread = -1;

unsigned char GameBeginState::canPlayMusic = 1;
unsigned char GameBeginState::canPlaySound = 1;
int GameBeginState::musicNum = 1;
unsigned char GameBeginState::dengluCheng;
unsigned char GameBeginState::sj_flag1;
int GameBeginState::curScene;

int CannonLayerState::cBeiShu[kTableSize];
int CannonLayerState::_type;
int CannonLayerState::cNowMaxPao;
int CannonLayerState::GameLv = 1;
int CannonLayerState::GameExp;
eng::CharMapLabel* CannonLayerState::GameCoinLabel[5];
eng::CharMapLabel* CannonLayerState::GameZuanshiLabel;
char CannonLayerState::cConinNum[14];
char CannonLayerState::cZuanShiNum[14];
// The factors 0.28 and 0.72 add up to 1, so the positions, about 286.72 and 737.28, lie equally
// far from 512, the middle of 1024. Change them as a pair, here and in the reset.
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
// The one flag of this holder that starts true, so the reset sets it apart from the chains of
// false.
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
eng::CharMapLabel* CannonLayerState::GameExpLabel;
eng::Sprite* CannonLayerState::jingyanTiao;
eng::Sprite* CannonLayerState::GameChenghao;
eng::CharMapLabel* CannonLayerState::CountDingPing;
eng::CharMapLabel* CannonLayerState::CountJiaSu;
eng::CharMapLabel* CannonLayerState::CountFanWei;
eng::CharMapLabel* CannonLayerState::CountJiGuang;
eng::CharMapLabel* CannonLayerState::CountVipPao;
bool CannonLayerState::bJiGuangyindao;
bool CannonLayerState::bFanweiyindao;

// Plain assignments, so calling it twice gives the same result as once. It tells no screen and
// takes no lock: call it while no screen or other thread is using these values, as a running scene
// would lose its connection state and its labels midway.
void resetGameStatics() {
    GameSceneState::houtaiTime = 0;
    GameSceneState::qiantaiTime = 0;
    GameSceneState::isduankai = 0;
    GameSceneState::cGameType = 0;
    GameSceneState::bSaJingbi = 0;
    GameSceneState::SmallBossId = 85;
    GameSceneState::BigBossId = 85;
    // The loop variable must be a reference; a copy of the pointer would be set to null and the
    // array left as it was.
    for (Fish*& f : GameSceneState::ShootFish) f = nullptr;
    GameSceneState::bNetOver = 0;
    GameSceneState::iLogin = 0;
    GameSceneState::bLoginAnswered = true;
    for (bool& b : GameSceneState::bRobotPos) b = false;
    GameSceneState::cSelfPos = 8;
    GameSceneState::bBulletShan = false;
    GameSceneState::iRank = 0;
    // The empty braces bring back the struct's own member defaults, so a counter added to
    // SessionBooks is reset without a change here.
    GameSceneState::books = {};
    // Clears all 600 entries, including those past 589 that are not used as thresholds.
    for (int16_t& t : GameSceneState::fishdeadIndex) t = 0;
    // The cursor, both waters and the reuse mark describe the progress through the table, so they
    // go back with it. A leftover tableReused would mark the next table's entries as spent.
    GameSceneState::fishdeadIndexCount = 0;
    GameSceneState::Water = 0;
    GameSceneState::WaterTwo = 0;
    GameSceneState::fishdeadIndexCountWaterTwoMax = 0;
    GameSceneState::fishdeadIndexCountWaterTwo = 0;
    GameSceneState::tableReused = false;
    for (float& f : GameSceneState::gailv_jian) f = 0;
    for (float& f : GameSceneState::gailv_jia) f = 0;
    GameSceneState::jian_gailv = 0;
    GameSceneState::jia_gailv = 0;
    GameSceneState::gailv_shijian = -1;
    // Counts the numbers of a file being received; a leftover count would make the next file look
    // partly read.
    GameSceneState::gailv_tmp = 0;
    GameSceneState::is_success_load = false;
    GameSceneState::is_jiafen = false;
    GameSceneState::DeadFishPos = {};
    GameSceneState::bBaoZha = false;
    GameSceneState::GoNewSence = 0;
    GameSceneState::isBiSaiVis = false;
    GameSceneState::lingjiangflag = false;
    GameSceneState::bGoMatchGame = false;

    GameHallState::binGame = 0;
    GameHallState::hall_bShengyinShow = 1;
    GameHallState::RoomType = 0;
    GameHallState::bJiuji = 0;
    GameHallState::bNetOver = 0;
    GameHallState::bs_moshi = 0;
    AllRobotState::shanshan = false;
    GameHallState::wordKind = "minijianling.ttf";
    GameHallState::exitIsCun = 0;
    GameHallState::sceneLowPao = 1;
    GameHallState::sceneHighPao = 20;
    GameHallState::yubiLabel = nullptr;
    GameHallState::zuanshiLabel = nullptr;
    GameHallState::checkRedPoing = 1;
    GameHallState::isCheckBS = 0;
    GameHallState::hall_hb_times = 0;
    GameHallState::hall_hb_kaiguan = 1;
    GameHallState::vipGiftOut = false;
    GameHallState::vipGiftSentAt = 0;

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

    BossFishState::set = 0;
    FishLayerState::bDingping = false;
    StaticDataState::roomread = -1;  // the next table request builds its table again

    GameBeginState::canPlayMusic = 1;
    GameBeginState::canPlaySound = 1;
    GameBeginState::musicNum = 1;
    GameBeginState::dengluCheng = 0;
    GameBeginState::sj_flag1 = 0;
    GameBeginState::curScene = 0;

    using C = CannonLayerState;
    // std::begin and std::end take the length from the array's type, so the fill follows a change
    // of the table size.
    std::fill(std::begin(C::cBeiShu), std::end(C::cBeiShu), 0);
    C::_type = 0;
    C::cNowMaxPao = 0;
    C::GameLv = 1;
    C::GameExp = 0;
    // The value has to be nullptr: std::fill deduces its type, and an int 0 held in a variable
    // cannot be assigned to a pointer.
    std::fill(std::begin(C::GameCoinLabel), std::end(C::GameCoinLabel), nullptr);
    C::GameZuanshiLabel = nullptr;
    // A terminator in the first place makes both texts empty C strings. The characters behind it
    // keep their old values, which string functions do not reach.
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
    C::GameExpLabel = nullptr;
    // A chain hands on the member just assigned, not nullptr itself, so its members need
    // compatible pointer types: sprites here, labels in the next one.
    C::jingyanTiao = C::GameChenghao = nullptr;
    C::CountDingPing = C::CountJiaSu = C::CountFanWei = C::CountJiGuang = C::CountVipPao = nullptr;
    C::bJiGuangyindao = C::bFanweiyindao = false;
}
