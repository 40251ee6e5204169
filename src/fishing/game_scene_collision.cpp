// GameScene: the collision pass, where bullets and nets meet fish.
#include "fishing/game_scene.h"

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "fishing/weapon.h"

namespace {

// Runs the collision pass: bullets move, arrived ones turn into nets, the seats' bullets search
// the fish maps, and new nets are tested last. The kind decides who makes the catch attempt. Kinds
// 20 to 24 leave it to their net, kinds 25 to 29 attempt it while passing through fish, and other
// bullets spend themselves on the first fish they touch. Attempts from bullets and nets meet in
// catchAttempt, and a success goes on to afterCatch for the coin stack and the plate. Seats 0 to 3
// take part only while bRobotPos is set; seat 4 does so in every pass.
bool isScopeKind(int kind) { return kind >= 20 && kind <= 24; }
bool isLaserKind(int kind) { return kind >= 25 && kind <= 29; }

}  // namespace

void GameScene::checkOutCollision() {
    // 1. The station's frame: every bullet moves.
    m_station->updateCannonLayer(0.016f);
    // 2. Scope and laser bullets that have arrived open their net and go.
    landArrivedBullets();
    // 3. Two bullets of each seat against the fish.
    collideBullets();
    // 4. The nets opened since the last pass.
    testNets();
}

void GameScene::landArrivedBullets() {
    Weapon* weapon = m_station->getWeapon();
    for (int seat = 0; seat < 5; ++seat) {
        if (seat < 4 && !bRobotPos[seat]) continue;
        const Weapon::BulletList& list = weapon->getBullets(seat);
        for (size_t i = 0; i < list.size();) {
            Bullet* b = list[i].get();
            const int kind = b->getType();
            if (b->isRunning() && !b->isEnded() && kind >= 20 && kind <= 30 && b->isArrived()) {
                addNet(b->getShot(), b->getCollisionPoint());
                weapon->end(static_cast<int>(i), static_cast<char>(kind), static_cast<char>(seat));
                continue;  // the next bullet has moved into place i
            }
            ++i;
        }
    }
}

void GameScene::collideBullets() {
    Weapon* weapon = m_station->getWeapon();
    for (int seat = 0; seat < 5; ++seat) {
        if (seat < 4 && !bRobotPos[seat]) continue;
        int& cursor = m_bulletCursor[seat];
        for (int turn = 0; turn < 2; ++turn) {
            const Weapon::BulletList& list = weapon->getBullets(seat);
            if (list.empty()) break;  // nothing to test (the first test may have removed the only one)
            if (cursor >= static_cast<int>(list.size())) cursor = 0;
            Bullet* b = list[static_cast<size_t>(cursor)].get();
            const int kind = b->getType();
            if (!b->isRunning() || b->isEnded() || isScopeKind(kind) || b->isDone()) {
                ++cursor;
                continue;
            }
            const eng::Vec2 p = b->getCollisionPoint();
            if (isLaserKind(kind)) {
                if (searchMaps(p, b->getLaserRadius(), b, seat, true) == Search::Stop) b->setDone(true);
                ++cursor;
                continue;
            }
            if (searchMaps(p, b->getLaserRadius(), b, seat, false) == Search::Hit) {
                addNet(b->getShot(), p);
                weapon->end(cursor, static_cast<char>(kind), static_cast<char>(seat));
                continue;  // the cursor already points at the next bullet
            }
            ++cursor;
        }
    }
}

// The first map that reports something other than Miss ends the search, and the group's map comes
// last. A laser bullet that is not stopped walks through all of them.
GameScene::Search GameScene::searchMaps(eng::Vec2 p, float radius, Bullet* bullet, int seat, bool multi) {
    for (const auto& spawner : m_spawning->getSpawners()) {
        const Search s = checkOutCollisionFish(spawner->getFishMap(), p, radius, bullet, seat, multi);
        if (s != Search::Miss) return s;
    }
    return checkOutCollisionFish(m_spawning->getGroup()->getFishMap(), p, radius, bullet, seat, multi);
}

// The maps are walked as they stand: a catch changes a fish's state, never a map (spawners
// remove their finished fish in their own update).
GameScene::Search GameScene::checkOutCollisionFish(const FishMap& fish, eng::Vec2 p, float radius, Bullet* bullet,
                                                   int seat, bool multi) {
    for (const auto& [id, info] : fish) {
        Fish* f = info.fish.get();
        if (f->getCurFishState() != FishStateSwim || !f->CheckRadius(p, radius)) continue;
        if (!multi) {
            hitSound(seat);
            bullet->setCaught(true);
            catchAttempt(f, bullet->getShot());
            return Search::Hit;
        }
        if (bullet->getFishCount() > 4) {
            hitSound(seat);
            return Search::Stop;
        }
        f->NetShan(false);
        if (!bullet->hasCaught()) {
            bullet->setCaught(true);
            catchAttempt(f, bullet->getShot());
            bullet->setFishCount(bullet->getFishCount() + 1);
        }
    }
    return Search::Miss;
}

void GameScene::hitSound(int seat) {
    if (seat != 4 || !m_hitSoundOpen) return;
    GameBeginServices::playSound("shootpia.mp3");
    m_hitSoundOpen = false;
}

void GameScene::catchAttempt(Fish* fish, const Shot& shot) {
    // A shot of an earlier login (its bet died with the old connection), or any shot while
    // the connection is lost and until the next login is answered: the server could not
    // back its report, so the fish only flashes.
    if (!shot.mayCatch()) {
        fish->NetShan(false);
        return;
    }
    eng::RefPtr<Fish> held(fish);  // the catch may post notifications that touch its spawner
    if (!fish->beCaught(shot)) return;
    afterCatch(fish, shot.seat);
}

void GameScene::playCatch(Fish* fish, int multiplierIndex, int seat) {
    eng::RefPtr<Fish> held(fish);
    fish->onCaught(static_cast<char>(seat), static_cast<char>(multiplierIndex));
    afterCatch(fish, seat);
}

void GameScene::afterCatch(Fish* fish, int seat) {
    MoveyMove(fish->reward, static_cast<char>(fish->getKind()));
    const int kind = fish->getKind();
    if (kind >= 18 && kind <= 20) {
        m_plateReward = fish->reward;
        m_plateSeat = seat;
        scheduleOnce([this](float dt) { PlayPanZi(dt); }, 0.6f, "panzi");
    }
    if (seat == seats::kPlayer && cGameType == 0 && m_mission && m_mission->getIsMission())
        m_mission->changeMisson(kind);
}

void GameScene::testNets() {
    for (NetEntry& entry : m_nets) {
        FishingNet* net = entry.net.get();
        if (entry.tested || !net->isRunning()) continue;
        entry.tested = true;
        const int kind = net->getType();
        if (isLaserKind(kind)) {
            net->NetEnd();
            continue;
        }
        const eng::Vec2 p = net->getCollisionPoint();
        const float r = net->getRadius();
        bool attempted = false;
        auto visit = [&](const FishMap& fish) {
            for (const auto& [id, info] : fish) {
                Fish* f = info.fish.get();
                if (f->getCurFishState() != FishStateSwim || !f->CheckRadius(p, r)) continue;
                f->NetShan(false);
                if (isScopeKind(kind) && !attempted) {
                    attempted = true;
                    hitSound(net->getNetSeat());
                    catchAttempt(f, net->getShot());
                }
            }
        };
        for (const auto& spawner : m_spawning->getSpawners()) visit(spawner->getFishMap());
        visit(m_spawning->getGroup()->getFishMap());
        net->NetEnd();
    }
}

void GameScene::addNet(int kind, eng::Vec2 p, int multiplierIndex, int seat) {
    addNet(Shot::make(kind, multiplierIndex, seat), p);
}

void GameScene::addNet(const Shot& shot, eng::Vec2 p) {
    eng::RefPtr<FishingNet> net = FishingNet::create(static_cast<unsigned char>(shot.kind), static_cast<char>(shot.seat));
    if (!net) return;
    net->setShot(shot);
    m_nets.push_back({net, false});
    addChild(net, kNetZ);
    net->showAt(convertToNodeSpace(p));
}

void GameScene::ClearNet() {
    if (static_cast<int>(m_nets.size()) <= kClearAbove) return;
    const size_t among = std::min<size_t>(m_nets.size(), kClearAmong);
    std::vector<NetEntry> kept;
    kept.reserve(m_nets.size());
    for (size_t i = 0; i < m_nets.size(); ++i) {
        NetEntry& e = m_nets[i];
        // With 45 nets, all tested, places 0 to 30 go and 14 remain. An untested net is kept even
        // among the first 31, or its catch attempt would be lost.
        if (i < among && e.tested) {
            e.net->stopAllActions();
            e.net->removeFromParent();
            continue;
        }
        kept.push_back(std::move(e));
    }
    m_nets = std::move(kept);
}
