#pragma once
// What the hall's screens and dialogs reach in the modules above the hall: the sounds of the
// title screen's sound rules, the fishing scene's coin shower, the way into a room and the
// boss-fish set of the run. The application sets them once at start; a link left empty does
// nothing (tests set their own to watch them).

#include <functional>
#include <string>

struct HallLinks {
    std::function<void()> buttonSound;                    // the button click
    std::function<void(const std::string&)> playSound;    // one effect, by file name
    std::function<void()> startCoinShower;                // the fishing scene's coin shower
    // Diamonds of the fishing scene's station = the save file + delta, shown on the station.
    std::function<void(int delta)> stationDiamonds;
    // Replaces the running scene with the way into hall room `hallRoom` (1 to 12): the
    // loading of the room, then the fishing scene. The hall has set the room statics.
    std::function<void(int hallRoom)> enterRoom;
};

// The process-wide links.
HallLinks& hallLinks();

// The calls the screens make; each does nothing while its link is empty.
void hallButtonSound();
void hallPlaySound(const std::string& name);
void hallStartCoinShower();
void hallStationDiamonds(int delta);
// False when no way into a room is linked (nothing happens then).
bool hallEnterRoom(int hallRoom);
