#pragma once
// The station: a developer entry that shows one room's aquarium with the player's cannon
// station over it, and no server. Taps aim and fire; the minus and plus buttons change the
// multiplier and the cannon; bullets fly and bounce (nothing collides with fish here, so
// ordinary bullets bounce until the 51-bullet cap shows its tip); scope and laser bullets
// open their nets where they arrive, as the fishing scene does.
//
// The save files are the writable directory's; any that is missing starts with a small
// player (100000 coins, 100 diamonds, level 10, multipliers up to index 15 unlocked). With
// no server every shot would mark the link lost, so the entry clears that mark each frame.
//
// Script lines for looking at things the aquarium alone never shows (stationCommands):
//   station-kind KIND       the player's cannon becomes KIND (0..30): 0..19 select that
//                           multiplier (one of the room's), 20..24 / 25..29 / 30 act as the
//                           scope, laser and VIP skills (their shots are free)
//   station-seat SEAT KIND  a cannon of KIND at robot seat SEAT (0..3), as in a match
//   station-fire SEAT X Y   seat SEAT aims and fires at (X, Y) (robot shots are free)
//   station-net KIND X Y    the net of KIND opens at (X, Y)

#include <array>
#include <vector>

#include "app/aquarium_scene.h"
#include "engine/platform/headless_script.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "fishing/cannon.h"
#include "fishing/cannon_layer.h"
#include "fishing/fishing_net.h"

class StationLayer : public eng::Layer {
public:
    static constexpr int kAquariumZ = 0;
    static constexpr int kStationZ = 20;
    static constexpr int kNetZ = 50;

    // The room must be loaded (prepareStationRoom) first.
    static eng::RefPtr<StationLayer> create();
    bool init() override;
    void update(float dt) override;

    CannonLayer* getStation() const { return m_station.get(); }
    AquariumLayer* getAquarium() const { return m_aquarium.get(); }
    const std::vector<eng::RefPtr<FishingNet>>& getNets() const { return m_nets; }

    // Opens the net of `kind` at `p`; false for an unknown kind or seat.
    bool addNet(int kind, eng::Vec2 p, char multiplierIndex, char seat);
    // A cannon of `kind` at robot seat 0..3; false for anything else.
    bool placeSeat(int seat, int kind);
    // Seat 0..3 (with a cannon) or 4 aims and fires at `target`; false when it cannot.
    bool fireSeat(int seat, eng::Vec2 target);

private:
    bool onTouch(eng::Vec2 p);
    void openArrivedNets();
    void clearShownNets();

    eng::RefPtr<AquariumLayer> m_aquarium;
    eng::RefPtr<CannonLayer> m_station;
    std::array<eng::RefPtr<Cannon>, 4> m_seatCannons;
    std::vector<eng::RefPtr<FishingNet>> m_nets;
};

// Loads hall room `hallRoom` (1 to 12) as the aquarium does, sets the room's multiplier
// range and the player's starting save files. False, with a log line, outside 1 to 12.
bool prepareStationRoom(int hallRoom);

// A scene holding the station of hall room `hallRoom`; null for a room outside 1 to 12.
eng::RefPtr<eng::Scene> createStationScene(int hallRoom);

// The script lines above.
eng::CommandTable stationCommands();
