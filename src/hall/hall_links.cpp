/*
 * Keeps the one HallLinks object in a function-local static, built on first use, and forwards the
 * screens' calls to the callbacks set in it.
 */
#include "hall/hall_links.h"

HallLinks& hallLinks() {
    static HallLinks links;
    return links;
}

void hallButtonSound() {
    if (hallLinks().buttonSound) hallLinks().buttonSound();
}

void hallPlaySound(const std::string& name) {
    if (hallLinks().playSound) hallLinks().playSound(name);
}

void hallStartCoinShower() {
    if (hallLinks().startCoinShower) hallLinks().startCoinShower();
}

void hallStationDiamonds(int delta) {
    if (hallLinks().stationDiamonds) hallLinks().stationDiamonds(delta);
}

bool hallEnterRoom(int hallRoom) {
    if (!hallLinks().enterRoom) return false;
    hallLinks().enterRoom(hallRoom);
    // True tells only that the link was called, since enterRoom itself returns nothing.
    return true;
}
