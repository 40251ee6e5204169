/*
 * Drives one frame of fish spawning. The spawners and the tide group meet in the group's create
 * time: update may push it back for a welfare group, runTideClock counts it down, and once it has
 * run out the group is fed. The finish notice only starts a short countdown, at whose end the next
 * clock is drawn.
 */
#include "fishing/fish_spawning.h"

#include "engine/event/notification_center.h"

eng::RefPtr<FishSpawning> FishSpawning::create(FishLayer* layer, GameDataXu* paths) {
    return eng::RefPtr<FishSpawning>(new FishSpawning(layer, paths));
}

FishSpawning::FishSpawning(FishLayer* layer, GameDataXu* paths) {
    for (size_t i = 0; i < kSpawnerTypes.size(); ++i)
        m_spawners[i] = eng::RefPtr<FishManager>(new FishManager(layer, kSpawnerTypes[i], paths));
    m_group = eng::RefPtr<FishGroup>(new FishGroup(layer, paths));
    // The callback captures this, so the destructor has to remove the observer.
    eng::NotificationCenter::instance().addObserver(this, "fishGroupFinish",
                                                        [this](eng::Ref*) { m_rearmIn = kRearmSeconds; });
}

FishSpawning::~FishSpawning() { eng::NotificationCenter::instance().removeObserver(this); }

FishManager* FishSpawning::getSpawner(EnumFishType type) const {
    for (const auto& s : m_spawners)
        if (s->getType() == type) return s.get();
    return nullptr;
}

void FishSpawning::update(float dt) {
    // Relies on the welfare type being last in kSpawnerTypes; the loop below stops one short of
    // it.
    FishManager* welfare = m_spawners.back().get();
    for (size_t i = 0; i + 1 < m_spawners.size(); ++i) m_spawners[i]->update(dt);
    // Only while the tide clock still runs: once the tide is under way there is nothing to
    // postpone, and pushing the clock then would hold the tide off for ever.
    const float tide = m_group->getCreateTime();
    if (welfare->getCreateTime() <= kWelfareNear && tide > 0 && tide <= kTideNear)
        m_group->setCreateTime(kTidePushedTo);
    welfare->update(dt);
    for (const auto& s : m_spawners) s->addFish(dt);
    runTideClock(dt);
}

void FishSpawning::runTideClock(float dt) {
    if (m_rearmIn >= 0) {
        m_rearmIn -= dt;
        // The tolerance absorbs float rounding, so 0.2 s ends on the twelfth frame of 1/60 s
        // instead of one later.
        if (m_rearmIn <= 1e-6f) {
            m_rearmIn = -1;
            m_group->setCreateTime(FishGroup::drawClock());
            m_announced = false;
        }
    }
    if (m_group->getCreateTime() > 0) {
        m_group->setCreateTime(m_group->getCreateTime() - dt);
        return;
    }
    m_group->addFish(dt);
    if (!m_announced) {
        m_announced = true;
        eng::NotificationCenter::instance().post("fishGroupComing");
    }
}
