#include "data/game_data.h"

#include "data/table_value.h"
#include "engine/base/log.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/missing_names.h"
#include "engine/resource/plist.h"

namespace {

// Returned by reference so that loading and purge() change the same pointer; it is created at the
// first call.
eng::RefPtr<GameData>& slot() {
    static eng::RefPtr<GameData> table;
    return table;
}

}  // namespace

GameData* GameData::sharedGameData() {
    eng::RefPtr<GameData>& table = slot();
    if (!table) {
        installShippedTable();
        eng::FileUtils& fu = eng::FileUtils::instance();
        eng::RefPtr<GameData> t(new GameData());
        t->m_path = fu.writablePath(kFileName);
        const std::string shipped = fu.resourcePath(kFileName);
        // A writable directory that took no copy (read-only or full) must not leave the
        // game without its texts and numbers, not even those of the dialog that says what
        // is wrong: the shipped table is then read where it lies.
        if (fu.isFileExist(t->m_path)) t->m_dict = eng::readPlistDict(t->m_path);
        if (t->m_dict.size() == 0 && fu.isFileExist(shipped)) {
            eng::log("configuration table read from the resources, the writable directory holds none: %s",
                     shipped.c_str());
            t->m_path = shipped;
        }
        if (t->m_dict.size() == 0) t->m_dict = eng::readPlistDict(t->m_path);
        table = t;
    }
    return table.get();
}

bool GameData::installShippedTable() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string shipped = fu.resourcePath(kFileName);
    std::string target = fu.writablePath(kFileName);
    if (!fu.isFileExist(shipped)) return false;
    auto bytes = fu.readBytes(shipped);
    if (!bytes) return false;
    if (fu.isFileExist(target)) {
        // A shipped table that cannot be parsed never replaces one that is already installed.
        auto shippedTable = eng::parsePlist(*bytes);
        if (!shippedTable || !shippedTable->isDict()) {
            eng::logOnce("gameinfo-shipped-damaged", "shipped configuration table is damaged: %s",
                         shipped.c_str());
            return false;
        }
        eng::Value current = eng::readPlistDict(target);
        int have = data::tableInt(current[kVersionKey]);
        int ship = data::tableInt((*shippedTable)[kVersionKey]);
        // A missing version counts as 0. With 3 installed, a shipped 3 is skipped and a shipped 4
        // is copied. An installed table that reads as empty is replaced whatever the versions.
        if (current.size() > 0 && have >= ship) return false;
    }
    if (!fu.writeFileAtomic(target, *bytes)) {
        eng::logOnce("gameinfo-install", "configuration table cannot be installed: %s", target.c_str());
        return false;
    }
    eng::log("configuration table installed: %s", target.c_str());
    return true;
}

// Pointers obtained earlier must not be used after this unless the holder keeps its own reference.
void GameData::purge() { slot() = nullptr; }

std::string GameData::stringFromKey(const std::string& key) const {
    // Every player-visible text is a key of this table: a missing one shows as nothing, so
    // its name goes to the missing-name record (logged once there) for someone to find.
    if (!m_dict.contains(key)) eng::MissingNames::report("text", key);
    return data::tableString(m_dict[key]);
}

// Nothing is logged here: an absent key looks the same as a stored 0.
int GameData::intFromKey(const std::string& key) const { return data::tableInt(m_dict[key]); }
