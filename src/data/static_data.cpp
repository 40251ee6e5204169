/*
 * Keeps one fish-information table in a single slot, together with the room number it was built
 * for. Asking for the shared table compares that number with the current room, and on a difference
 * picks the room's file and reads it anew. The key readers then pass the stored value to the
 * data::table functions, which settle its type.
 */
#include "data/static_data.h"

#include "data/table_value.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/plist.h"
#include "state/game_hall_state.h"


namespace {

eng::RefPtr<StaticData>& slot() {
    static eng::RefPtr<StaticData> table;
    return table;
}

std::string bsScene(int n) { return "BSscene/BSscene" + std::to_string(n) + "fishinfo.plist"; }

}  // namespace

std::string StaticData::pathForRoom(int room) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    if (room >= 0 && room <= 2) return fu.resourcePath(bsScene(room + 2));
    if (room >= 3 && room <= 11) {
        return fu.writablePath("scene" + std::to_string(room + 1) + "fishinfo.plist");
    }
    // 90 - 88 = 2, so rooms 90 to 92 use the same files as rooms 0 to 2.
    if (room >= 90 && room <= 92) return fu.resourcePath(bsScene(room - 88));
    if (room == 93) return fu.resourcePath(bsScene(4));
    return {};
}

StaticData* StaticData::sharedStaticData() {
    eng::RefPtr<StaticData>& table = slot();
    if (table && roomread == GameHallState::RoomType) return table.get();
    table = nullptr;
    roomread = GameHallState::RoomType;
    eng::RefPtr<StaticData> t(new StaticData());
    t->m_path = pathForRoom(roomread);
    // A room without a file still gets a table, an empty one, so the slot is filled and later
    // calls in that room return early.
    t->m_dict = t->m_path.empty() ? eng::Value::dict() : eng::readPlistDict(t->m_path);
    table = t;
    return table.get();
}

void StaticData::purge() {
    slot() = nullptr;
    roomread = -1;
}

int StaticData::intFromKey(const std::string& key) const { return data::tableInt(m_dict[key]); }

float StaticData::floatFromKey(const std::string& key) const {
    return data::tableFloat(m_dict[key]);
}

std::string StaticData::stringFromKey(const std::string& key) const {
    return data::tableString(m_dict[key]);
}
