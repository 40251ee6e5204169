/*
 * Keeps the coin and diamond balances in the save file alone, with no label or flag touched; sums
 * are made in 64 bits and pinned to the int32 range.
 */
#include "hall/game_hall_layer.h"

#include <algorithm>
#include <cstdint>

#include "data/save_file.h"
#include "net/connections.h"

namespace {

void addTo(const char* file, int delta) {
    const int64_t sum = int64_t{data::readSaveFile(file)} + delta;
    data::writeSaveFile(file, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

}  // namespace

net::TcpClientSocket* GameHallLayer::GetHallSocket() { return &net::hallSocket(); }

void GameHallLayer::RefreshCoin(int delta) { addTo(data::kGameMoney, delta); }

void GameHallLayer::RefreshDiamond(int delta) { addTo(data::kGameZuanshi, delta); }
