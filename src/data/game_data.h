#pragma once
// GameData: the game-wide configuration table, "gameinfo.plist" in the writable directory:
// every tuning number and player-visible text, by key. Loaded on first use and kept for
// the whole run; read-only. A missing file or key reads as empty text or 0.
//
// On first use the table shipped in the resources is copied to the writable directory
// when none is there, when the one there is damaged, or when the shipped one carries a
// higher "tableVersion" number (the product-data generator raises it whenever the
// authored tables change). When no whole table lies there afterwards (the directory is
// read-only or full), the shipped table is read from the resources. Main thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/resource/value.h"

class GameData : public eng::Ref {
public:
    static constexpr const char* kFileName = "gameinfo.plist";
    static constexpr const char* kVersionKey = "tableVersion";

    // The single table; created and loaded on the first call. Never null.
    static GameData* sharedGameData();

    // A key that is not in the table reads as empty text and goes to the missing-name record.
    std::string stringFromKey(const std::string& key) const;
    int intFromKey(const std::string& key) const;
    std::string getGameDataPath() const { return m_path; }

    // Copies the shipped table into the writable directory when that is due (see above).
    // True when it copied.
    static bool installShippedTable();
    // Drops the table; the next sharedGameData() installs and loads again. For tests and
    // for a host that starts over; the game itself never reloads.
    static void purge();

private:
    GameData() = default;

    std::string m_path;
    eng::Value m_dict;
};
