#pragma once
// What the hall's screens and dialogs reach in the modules above the hall: the sounds of the
// title screen's sound rules, the fishing scene's coin shower, the way into a room, the
// relief match and the boss-fish set of the run. The application sets them once at start; a link left empty does
// nothing (tests set their own to watch them).

#include <functional>
#include <string>

namespace eng {
class Node;
}

struct HallLinks {
    std::function<void()> buttonSound;                    // the button click
    std::function<void(const std::string&)> playSound;    // one effect, by file name
    std::function<void()> startCoinShower;                // the fishing scene's coin shower
    // Diamonds of the fishing scene's station = the save file + delta, shown on the station.
    std::function<void(int delta)> stationDiamonds;
    // Replaces the running scene with the way into hall room `hallRoom` (1 to 12): the
    // loading of the room, then the fishing scene. The hall has set the room statics.
    std::function<void(int hallRoom)> enterRoom;
    // Opens the matchmaking screen of the relief match over `hall` (the hall has checked that
    // the player may play it): the relief set-up, then the screen. Its entry leads into the
    // match; its close puts the hall back as it was.
    std::function<void(eng::Node* hall)> openReliefMatch;
    // Opens the matchmaking screen of the tier signed up for (bs_moshi) over `hall`: the hall
    // has checked the sign-up and the network and set the match's multiplier range.
    std::function<void(eng::Node* hall)> openMatch;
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
// False when no relief match is linked (nothing happens then).
bool hallOpenReliefMatch(eng::Node* hall);
bool hallOpenMatch(eng::Node* hall);
