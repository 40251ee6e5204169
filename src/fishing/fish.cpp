/*
 * Builds a fish on a path of samples and runs it until its owner can remove it. init makes the
 * body, puts it on the first sample and starts a FishWalk, which asks takeStep for one short move
 * after another. Both share the cursor m_next with update, which marks the fish finished once the
 * samples are used up. The freeze notifications flip m_running: a frozen walk ends at its next
 * request, and runBegin starts a new one if needed. fishDead is the other way out, where a fade on
 * the body ends the fish.
 */
#include "fishing/fish.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/game_data.h"
#include "data/static_data.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/event/notification_center.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "fishing/boss_fish.h"
#include "fishing/fish_shadow.h"
#include "state/game_hall_state.h"

namespace {



// Gives null when no Animate can be made from the frames, so the caller tests the result before
// running it.
eng::RefPtr<eng::Action> playForever(eng::Animation* a) {
    auto animate = eng::Animate::create(a->frameNames(), a->delayPerUnit());
    if (!animate) return nullptr;
    return eng::RepeatForever::create(animate);
}

// The walk: one short move per sample, chained so that the time a move does not need of a
// frame goes to the next one. The fish decides each step (takeStep); the walk ends when
// it gets none.
class FishWalk : public eng::Action {
public:
    // `fish` is borrowed: the walk runs on its body, and the fish stops the body's actions
    // when it goes.
    explicit FishWalk(Fish* fish) : m_fish(fish) {}

    void startWithTarget(eng::Node* target) override {
        // The base call comes first because begin hands m_target to the first move.
        Action::startWithTarget(target);
        begin(m_fish->takeStep());
    }

    float step(float dt) override {
        // One long frame can finish several moves: with dt 0.060 s and steps of 0.025 s, two moves
        // end and the third receives the last 0.010 s. When takeStep gives null the loop ends, and
        // the time left over goes back to the caller.
        while (m_move) {
            dt = m_move->step(dt);
            if (!m_move->isDone()) return 0;
            m_move->stop();
            begin(m_fish->takeStep());
        }
        m_done = true;
        return dt;
    }

    void stop() override {
        // The inner move was started by hand in begin, not through runAction, so a stop of the
        // walk has to be passed on to it.
        if (m_move && !m_move->isStopped()) m_move->stop();
        Action::stop();
    }

    // Freezes and fast mode change how long the walk lasts, so it gives no fixed length; m_done,
    // set in step, ends it.
    float getDuration() const override { return eng::kForever; }

private:
    void begin(eng::RefPtr<eng::Action> move) {
        m_move = std::move(move);
        if (m_move) m_move->startWithTarget(m_target);
    }

    Fish* m_fish;
    eng::RefPtr<eng::Action> m_move;
};

}  // namespace

eng::RefPtr<Fish> Fish::create(int kind, std::vector<pointFlag> path, int pathId, float offsetX,
                               float offsetY, int welfareFigure) {
    eng::RefPtr<Fish> f(new Fish());
    if (!f->init(kind, std::move(path), pathId, offsetX, offsetY, welfareFigure)) return nullptr;
    return f;
}

Fish::~Fish() {
    // The walk borrows this fish; the body may outlive it while the action manager holds it.
    if (m_body) m_body->stopAllActions();
}

bool Fish::init(int kind, std::vector<pointFlag> path, int pathId, float offsetX, float offsetY,
                int welfareFigure) {
    if (!Node::init()) return false;
    m_kind = kind;
    m_pathId = pathId;
    m_points = std::move(path);
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    // Figure 3 becomes mark 30, for which addRing has a ring. When the fish is caught, onCaught
    // looks up the value of the mark instead of that of the kind.
    m_welfareMark = welfareFigure == -1 ? -1 : 27 + welfareFigure;
    m_visibleSize = eng::Conductor::instance().getVisibleSize();
    // Room type 89 uses the animations of room 90: a kind 7 without a boss appearance looks for
    // fish_animation_90_7 in both.
    m_room = GameHallState::RoomType == 89 ? 90 : GameHallState::RoomType;

    eng::NotificationCenter* nc = &eng::NotificationCenter::instance();
    nc->addObserver(this, "fishRunBegin", [this](eng::Ref*) { runBegin(); });
    nc->addObserver(this, "fishRunStop", [this](eng::Ref*) { runStop(); });
    nc->addObserver(this, "fishGroupComing", [this](eng::Ref*) { fishGroupComing(); });

    buildBody();
    // With an empty path the state stays FishStateNoPath, which update does not turn into
    // finished.
    if (!m_points.empty()) {
        m_state = FishStateSwim;
        if (m_body) {
            const pointFlag& first = m_points.front();
            m_body->setPosition(first.x + m_offsetX, first.y + m_offsetY);
            m_body->setRotation(90 - first.angle);
            if (m_room == 93 && (kind == 21 || kind == 23)) m_body->setScale(0.9f);
            // The body already stands on sample 0, so the walk begins with sample 1. This must be
            // set before startWalk; a path of one sample has nothing left to walk and finishes at
            // the first update.
            m_next = 1;
            m_shadow = FishShadow::create(m_body);
            addChild(m_shadow, kShadowZ);
            addRing();
            if (kind == 2 || kind == 3) m_body->setScale(1.3f);
            startWalk();
        } else {
            // Nothing can walk the path: the fish finishes at its first update, which
            // releases the path.
            m_next = m_points.size();
        }
    }
    buildCollisionShape();
    scheduleUpdate();
    return true;
}

void Fish::buildBody() {
    const int appearance = BossFish::appearanceOf(m_kind);
    const std::string name = appearance ? BossFish::animationName(appearance)
                                        : eng::stringFormat("fish_animation_%d_%d", m_room, m_kind);
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    eng::Animation* animation = cache.get(name);  // a missing name is recorded
    if (!animation || animation->frameNames().empty()) {
        eng::logOnce("fish-animation:" + name, "fish kind %d has no animation %s; it swims without a body",
                     m_kind, name.c_str());
        return;
    }
    // The first frame of its own animation rather than a fixed one, so that the body has
    // its real size from the frame it is made in (formations are spaced by it).
    m_body = eng::Sprite::createFromFrame(animation->frameNames().front());
    addChild(m_body, kBodyZ, kBodyTag);
    if (auto forever = playForever(animation)) m_body->runAction(forever);
}

// Marks 30, 31 and 32 (figures 3, 4 and 5) get a ring; other marks leave m_ring null. The ring is
// a child of the fish and not of the body, so it keeps its own scale and spin, and update copies
// the body's position to it.
void Fish::addRing() {
    const char* frame = nullptr;
    float scale = 1;
    int z = 99;
    switch (m_welfareMark) {
        case 30: frame = "smallthree.png"; scale = 0.7f; break;
        case 31: frame = "bigfour.png"; scale = 0.4f; break;
        case 32: frame = "allcatch.png"; scale = 0.6f; z = 2; break;
        default: return;
    }
    m_ring = eng::Sprite::createFromFrame(frame);
    m_ring->setScale(scale);
    m_ring->setPosition(m_body->getPosition());
    addChild(m_ring, z, kRingTag);
    // 720 degrees in 6 s is one turn every 3 s.
    m_ring->runAction(eng::RepeatForever::create(eng::RotateBy::create(6.0f, 720.0f)));
}

// Kinds below 26 ask the table for circles first. If that gives none, kinds up to 29 take a box
// from the table and higher kinds the default box.
void Fish::buildCollisionShape() {
    m_circleCentres.clear();
    m_circleRadii.clear();
    const int appearance = BossFish::appearanceOf(m_kind);
    StaticData* room = StaticData::sharedStaticData();
    GameData* game = GameData::sharedGameData();
    auto read = [&](const std::string& key) {
        return appearance ? game->intFromKey(key) : room->intFromKey(key);
    };
    // Bosses are described by their appearance number in the game table.
    const int entry = appearance ? appearance : m_kind;
    if (m_kind < 26) {
        const int n = read(eng::stringFormat("QuanNum%d", entry));
        for (int i = 1; i <= n; ++i) {
            m_circleCentres.emplace_back(static_cast<float>(read(eng::stringFormat("Dian%dx%d", entry, i))),
                                         static_cast<float>(read(eng::stringFormat("Dian%dy%d", entry, i))));
            m_circleRadii.push_back(read(eng::stringFormat("Radius%d_%d", entry, i)));
        }
    }
    // CheckRadius chooses its test by whether this list is empty, so the bounding radius matters
    // only from here on.
    if (!m_circleCentres.empty()) return;
    float w = kDefaultBox, h = kDefaultBox;
    if (m_kind <= 29) {
        w = static_cast<float>(read(eng::stringFormat("weight%d", entry)));
        h = static_cast<float>(read(eng::stringFormat("height%d", entry)));
        if (appearance && w <= 0 && h <= 0) {
            // A boss must stay catchable: without its entry it takes the default box.
            eng::logOnce(eng::stringFormat("boss-table:%d", appearance),
                         "boss appearance %d has no collision entry in the game table; using %gx%g",
                         appearance, kDefaultBox, kDefaultBox);
            w = h = kDefaultBox;
        }
    }
    // Half the diagonal encloses the box at any heading, so this test can ignore rotation: 138 by
    // 138 gives about 97.6.
    m_boundRadius = std::sqrt(w * w + h * h) / 2;
}

void Fish::startWalk() {
    // A freeze lifted before the current step ends finds the old walk still scheduled. A second
    // walk would take samples from the same m_next and move the same body.
    if (!m_body || walkActive()) return;
    m_walk = eng::RefPtr<eng::Action>(new FishWalk(this));
    m_body->runAction(m_walk);
}

bool Fish::walkActive() const { return m_walk && m_walk->isScheduled(); }

eng::RefPtr<eng::Action> Fish::takeStep() {
    if (!m_running || !m_body || m_next >= m_points.size()) return nullptr;
    const pointFlag* s = &m_points[m_next];
    m_body->setRotation(90 - s->angle);
    float seconds = kStepSeconds;
    // Fast mode skips a sample: with m_next 5 and at least two samples left, the body takes the
    // heading of sample 5, moves to sample 6 in 0.016 s, and m_next becomes 7. At normal pace
    // those two samples take 0.050 s. A single last sample is walked alone.
    if (m_fast) {
        if (m_points.size() - m_next > 1) s = &m_points[++m_next];
        seconds = kFastStepSeconds;
    }
    ++m_next;
    return eng::MoveTo::create(seconds, eng::Vec2(s->x + m_offsetX, s->y + m_offsetY));
}

void Fish::update(float) {
    // m_next passes the end when the last step is handed out, not when it is completed, so that
    // move may still be running and is stopped here. A dying fish is not in FishStateSwim and is
    // left to its own ending.
    if (m_state == FishStateSwim && m_next >= m_points.size()) {
        m_state = FishStateFinished;
        if (m_body) m_body->stopAllActions();
    }
    if (m_ring && m_body) m_ring->setPosition(m_body->getPosition());
    if (m_shadow) m_shadow->follow();
}

eng::Vec2 Fish::bodyScenePosition() const {
    // Without a body this is the scene position of the fish node's own origin.
    return convertToWorldSpace(m_body ? m_body->getPosition() : eng::Vec2());
}

bool Fish::CheckRadius(eng::Vec2 p, float r, bool) const {
    if (!m_circleCentres.empty()) {
        if (!m_body) return false;
        // The centres are stored in body space, so they turn and move with the body; one transform
        // serves all circles of the test.
        const eng::AffineTransform toScene = m_body->nodeToWorldTransform();
        for (size_t i = 0; i < m_circleCentres.size(); ++i) {
            const eng::Vec2 c = toScene.apply(m_circleCentres[i]);
            if (c.distance(p) < static_cast<float>(m_circleRadii[i]) + r) return true;
        }
        return false;
    }
    return bodyScenePosition().distance(p) < m_boundRadius + r;
}

void Fish::fishDead() {
    // Leaving FishStateSwim keeps update from finishing the fish before the fade is over and
    // runBegin from starting a new walk.
    m_state = FishStateDying;
    setLocalZOrder(5);
    if (!m_body) {
        // With no body there is no action whose end could finish the fish, so it finishes at once.
        m_state = FishStateFinished;
        return;
    }
    m_body->stopAllActions();
    const std::string name = eng::stringFormat("dfish_animation_%d", m_kind);
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    if (eng::Animation* death = cache.get(name)) {
        if (auto animate = eng::Animate::create(death->frameNames(), death->delayPerUnit(), kDeathLoops))
            m_body->runAction(animate);
    } else {
        // Without its picture the fish still fades and leaves, or it would stand there
        // for ever and hold its path.
        eng::logOnce("fish-death:" + name, "fish kind %d has no death animation %s", m_kind, name.c_str());
    }
    // The callback after the 4 s fade is what finishes the fish. It holds a bare this, which the
    // destructor covers by stopping the body's actions. The scaling below runs beside the fade.
    m_body->runAction(eng::Sequence::create(
        {eng::FadeOut::create(kDeathSeconds), eng::CallBack::create([this] { fishRealyDead(); })}));
    m_body->runAction(eng::Sequence::create(
        {eng::ScaleBy::create(0.1f, 1.5f), eng::ScaleTo::create(kDeathSeconds, 0.1f)}));
    if (m_ring) {
        m_ring->stopAllActions();
        m_ring->runAction(eng::FadeOut::create(kDeathSeconds));
    }
}

// Ends a caught fish's death animation by hiding the body. It leaves the state alone, unlike
// fishRealyDead.
void Fish::deadAnimationFinish() {
    if (!m_body) return;
    m_body->stopAllActions();
    m_body->setVisible(false);
}

eng::Size Fish::getSpriteSize() const { return m_body ? m_body->getContentSize() : eng::Size(); }

void Fish::runStop() { m_running = false; }

void Fish::runBegin() {
    if (m_running) return;
    m_running = true;
    // A dying fish keeps still.
    if (m_state == FishStateSwim) startWalk();
}

void Fish::fishGroupComing() {
    // Welfare fish keep the normal pace. A step already under way runs out at its old speed, since
    // takeStep reads the flag for the next one.
    if (m_welfareMark == -1) m_fast = true;
}
