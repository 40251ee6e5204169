/*
 * Brings a match's odds into GameSceneState and draws its bonus from them. The load() outcome
 * gates tick(), which calls roll().
 */
#include "fishing/match_odds.h"

#include <algorithm>

#include "engine/base/random.h"
#include "net/net_settings.h"
#include "net/odds_file.h"
#include "state/game_scene_state.h"

void MatchOdds::load(int tier) {
    using S = GameSceneState;
    net::OddsFile file;
    switch (net::requestOddsFile(net::currentSettings(), tier, file)) {
        case net::OddsRequest::Failed:
            S::is_success_load = false;
            return;
        case net::OddsRequest::Incomplete:
        case net::OddsRequest::Refused:
            return;
        case net::OddsRequest::Loaded:
            break;
    }
    std::copy(file.jian.begin(), file.jian.end(), S::gailv_jian);
    std::copy(file.jia.begin(), file.jia.end(), S::gailv_jia);
    S::jian_gailv = file.jianGailv;
    S::jia_gailv = file.jiaGailv;
    S::gailv_shijian = file.shijian;
    S::gailv_tmp = 0;
    S::is_success_load = true;
}

bool MatchOdds::roll() {
    // With jia_gailv at 25, a draw of 0.24 gives 24 and wins, while 0.25 gives 25 and does not.
    GameSceneState::is_jiafen = eng::Random::instance().uniform01() * 100.0f < GameSceneState::jia_gailv;
    return GameSceneState::is_jiafen;
}

void MatchOdds::tick(int& secondCounter) {
    // Without a loaded file the counter stands still, so a match still at -1 gets its first roll
    // once one is there.
    if (!GameSceneState::is_success_load) return;
    if (secondCounter == -1 || secondCounter == GameSceneState::gailv_shijian) roll();
    ++secondCounter;
}
