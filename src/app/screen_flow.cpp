#include "app/screen_flow.h"

#include "app/load_res.h"
#include "app/room_loading.h"
#include "engine/base/log.h"

eng::RefPtr<eng::Scene> hallScene() {
    // Until the hall is built the rooms' way starts at the first room.
    return roomScene(1);
}

eng::RefPtr<eng::Scene> profileScene() { return hallScene(); }

eng::RefPtr<eng::Scene> roomScene(int hallRoom) {
    if (hallRoom < 1 || hallRoom > 12) {
        eng::log("rooms: %d is not a hall room (1 to 12)", hallRoom);
        return nullptr;
    }
    setHallRoom(hallRoom);
    return LoadRes::createScene();
}
