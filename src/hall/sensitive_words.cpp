/*
 * Loads the list of refused words from the game table and finds the first one that occurs in a
 * name. Blank entries keep their place, so index i holds word i + 1.
 */
#include "hall/sensitive_words.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"

namespace sensitive_words {

std::vector<std::string> fromTable() {
    GameData* table = GameData::sharedGameData();
    std::vector<std::string> words;
    int empty = 0;
    for (int i = kFirstWord; i <= kLastWord; ++i) {
        words.push_back(table->stringFromKey(eng::stringFormat("minganku%d", i)));
        if (words.back().empty()) ++empty;
    }
    if (empty > 0) eng::logOnce("empty sensitive words", "names: %d of the %d sensitive words are empty; they match nothing", empty, kLastWord);
    return words;
}

std::string firstContained(std::string_view name, const std::vector<std::string>& words) {
    // find reports an empty word at position 0, hence the empty check.
    for (const std::string& w : words)
        if (!w.empty() && name.find(w) != std::string_view::npos) return w;
    return {};
}

}  // namespace sensitive_words
