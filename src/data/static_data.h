#pragma once
// StaticData: the fish-information table of the room being played (frame counts, frame
// delay, collision circles and body sizes by fish kind). It follows the current room:
// sharedStaticData() rebuilds it when GameHallState::RoomType differs from the room it was
// built for, and otherwise returns it as it is, without reading the file again.
//
// The file by room number R (GameHallState::RoomType):
//   0 to 2    resources "BSscene/BSscene<R + 2>fishinfo.plist"
//   3 to 11   writable  "scene<R + 1>fishinfo.plist" (unpacked from the room package)
//   90 to 92  resources "BSscene/BSscene<R - 88>fishinfo.plist"
//   93        the file of 92
//   other     none: the table is empty
// A missing file or key reads as 0. Main thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/resource/value.h"
#include "state/static_data_state.h"

class StaticData : public eng::Ref, public StaticDataState {
public:
    // The table of the current room; the pointer stays valid until a call finds that the
    // room has changed. Never null.
    static StaticData* sharedStaticData();

    int intFromKey(const std::string& key) const;
    float floatFromKey(const std::string& key) const;
    std::string stringFromKey(const std::string& key) const;
    // Empty for a room without a file.
    std::string getStaticDataPath() const { return m_path; }

    // The file for room number `room`; empty when the room has none.
    static std::string pathForRoom(int room);
    // Drops the table (tests).
    static void purge();

private:
    StaticData() = default;

    std::string m_path;
    eng::Value m_dict;
};
