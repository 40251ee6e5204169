#pragma once
// Fish: one swimming target. An animated body walks the samples of a path one by one, a
// shadow follows it, welfare fish wear a spinning ring, and a set of circles (or one
// bounding circle) is what bullets and nets test against (CheckRadius). The fish only
// moves, reacts to the freeze and tide notifications, and says through its state when its
// owner may remove it; catching is decided elsewhere.
//
// Children: the body (z 100, tag 1), the shadow (z 1), the ring (tag 2). The fish node
// itself stays at the origin of its layer; the body carries the position.
//
// Notifications heard: "fishRunStop" (finish the current step, then stand still),
// "fishRunBegin" (walk on), "fishGroupComing" (ordinary fish switch to fast mode).

#include <array>
#include <vector>

#include "engine/base/types.h"
#include "engine/scene/node.h"
#include "engine/ui/sprite.h"
#include "fishing/fish_types.h"
#include "fishing/shot.h"

class FishShadow;

enum EnumFishState {
    FishStateNoPath = 0,    // no samples: never moves
    FishStateSwim = 1,
    FishStateDying = 3,     // catch or clear effect running
    FishStateFinished = 4,  // to be removed by its owner
};

class Fish : public eng::Node {
public:
    static constexpr int kBodyTag = 1;
    static constexpr int kRingTag = 2;
    static constexpr int kBodyZ = 100;
    static constexpr int kShadowZ = 1;
    static constexpr float kStepSeconds = 0.025f;      // one sample
    static constexpr float kFastStepSeconds = 0.016f;  // two samples, during a tide
    // The collision box of kinds above 29, which have no table entry.
    static constexpr float kDefaultBox = 138.0f;

    // A fish of `kind` on `path` (samples in scene units) shifted by the offsets. A
    // `welfareFigure` of -1 makes an ordinary fish; any other v a welfare fish with mark
    // 27 + v. A kind without an animation gets no body (logged once) and finishes at its
    // first update.
    static eng::RefPtr<Fish> create(int kind, std::vector<pointFlag> path, int pathId,
                                    float offsetX, float offsetY, int welfareFigure);
    ~Fish() override;

    virtual eng::Vec2 gettargetPoint() const { return m_targetPoint; }
    virtual void settargetPoint(eng::Vec2 p) { m_targetPoint = p; }
    virtual int getCurLocusMapID() const { return m_pathId; }
    virtual void setCurLocusMapID(int id) { m_pathId = id; }
    virtual EnumFishState getCurFishState() const { return m_state; }
    virtual void setCurFishState(EnumFishState s) { m_state = s; }
    void changeFishState(EnumFishState s) { m_state = s; }

    // True when a circle of radius `r` at scene point `p` touches the fish: the first
    // collision circle whose centre (body rotation and scale applied) is closer to p than
    // its radius + r, strictly; without circles, the body position against the bounding
    // radius. The flag is not used.
    bool CheckRadius(eng::Vec2 p, float r, bool unused = false) const;

    // The silent death (no reward): the body plays its death animation, grows, shrinks and
    // fades over 4 s, then the fish is finished.
    void fishDead();
    void fishRealyDead() { m_state = FishStateFinished; }
    void deadAnimationFinish();
    // The body's content size (zero without a body).
    eng::Size getSpriteSize() const;

    void runBegin();
    void runStop();
    void fishGroupComing();

    void update(float dt) override;

    int getKind() const { return m_kind; }
    int getWelfareMark() const { return m_welfareMark; }
    int getRoom() const { return m_room; }
    // Null when the kind has no animation.
    eng::Sprite* getBody() const { return m_body.get(); }
    FishShadow* getShadow() const { return m_shadow.get(); }
    eng::Sprite* getRing() const { return m_ring.get(); }
    bool isFast() const { return m_fast; }
    bool isWalkAllowed() const { return m_running; }
    size_t remainingSamples() const { return m_points.size() - m_next; }
    // Circle centres in body space and radii, in table order; empty when the bounding
    // radius is used.
    const std::vector<eng::Vec2>& circleCentres() const { return m_circleCentres; }
    const std::vector<int>& circleRadii() const { return m_circleRadii; }
    float getBoundRadius() const { return m_boundRadius; }

    // The next step of the walk, or null when the walk must stop (frozen, no samples left,
    // no body). Turns the body to the sample's heading and consumes the sample(s).
    eng::RefPtr<eng::Action> takeStep();

    // --- the catch (fish_catch.cpp) and the reward show (fish_reward.cpp) ---
    static constexpr int kCaughtZ = 51;      // in its layer, once caught
    static constexpr int kDyingZ = 20;       // while its death animation plays
    static constexpr int kEffectZ = 100;     // the reward show, in the fish's parent
    static constexpr int kCoinZ = 200;       // the flying coins, in the fish
    static constexpr int kFlashTag = 33;     // the net flash on the body
    static constexpr int kBossNumberTag = 40, kBossBannerTag = 41, kGlowTag = 42, kExplosionTag = 43,
                         kBackdropTag = 44, kBigNumberTag = 45, kStarTag = 46, kTitleTag = 47,
                         kGoldNumberTag = 49;
    static constexpr int kDeathLoops = 25;
    static constexpr float kDeathSeconds = 4.0f;
    static constexpr float kRewardDelaySeconds = 0.7f;
    static constexpr float kSmallCleanupSeconds = 4.5f;
    static constexpr float kBigCleanupSeconds = 5.0f;
    static constexpr float kMatchBossCleanupSeconds = 7.5f;
    static constexpr const char* kCleanupKey = "texiaoOver";

    // The nine effect nodes a caught fish holds until its clean-up.
    enum class EffectSlot { GoldNumber, BigNumber, BossNumber, BossBanner, Glow, Explosion, Backdrop, Star, Title };

    // A catch attempt by `seat` (4 the player, 0 to 3 a robot) with the shot's multiplier
    // index; the four flags are unused. For the player the attempt is reported first (game
    // message 4, with the boss value drawn for it), then decided (ifCatchJ). On success: the
    // death, the reward (a robot is credited here; the player by the server's credit), and
    // 0.7 s later the reward show. True when caught.
    bool beCaught(bool, char multiplierIndex, bool, bool, char seat, bool);
    // The catch attempt of `shot`: its report carries the shot's bet as the multiplier.
    bool beCaught(const Shot& shot);
    // What a successful catch does, without the attempt: the death, the reward and the
    // show (the developer scripts play it on any fish to look at it).
    void onCaught(char seat, char multiplierIndex);
    // The decision for `seat`: the voucher rule for kind 46, the dealt table for the player,
    // the per-kind percentage for a robot; the death sound on success. The multiplier does
    // not enter it.
    bool ifCatchJ(int seat, float multiplier, bool);
    // The short grey flash of a fish touched by a net or crossed by a laser.
    void NetShan(bool);
    // The reward show and the clean-up that hands the fish back to its spawner (state 4).
    void FishBeginTexiao(float);
    void FishTeXiaoOver(float);
    // The coins of a catch at `p`, flying to `seat`.
    void AddCoin(eng::Vec2 p, char kind, char seat, bool noRow);
    void AddCoinToVector(eng::Vec2 p, char small, char code, char seat, bool noRow);
    // The frame of a big fish: sound, glow or explosion, backdrop, number, star and title.
    void ShowBigFishFrame(int reward);
    // The designated coin has arrived: every coin goes.
    void MoveOver1();

    // Catch and reward state, filled by the catch code.
    int catcher = 0;    // seat that caught it: 4 the player, 0 to 3 a robot
    int bossValue = 0;  // value drawn for a big boss when caught
    int reward = 0;     // coins paid for it
    bool bossFlag = false;
    std::array<eng::RefPtr<eng::Node>, 9> effectNodes;
    std::vector<eng::RefPtr<eng::Node>> coins;

    // Where the body is in scene coordinates (what a robot aims at).
    eng::Vec2 bodyScenePosition() const;

protected:
    Fish() = default;
    using eng::Node::init;  // the plain init stays reachable, not hidden
    bool init(int kind, std::vector<pointFlag> path, int pathId, float offsetX, float offsetY,
              int welfareFigure);

private:
    void buildBody();
    void addRing();
    void buildCollisionShape();
    void startWalk();
    bool walkActive() const;
    // The body's position in the fish's own space, which is its layer's (the fish node
    // stays at the origin).
    eng::Vec2 bodyPosition() const { return m_body ? m_body->getPosition() : eng::Vec2(); }
    void playDeath();
    void keepEffect(EffectSlot slot, eng::RefPtr<eng::Node> node, int z, int tag);
    void scheduleCleanup(float seconds);

    int m_kind = 0;
    int m_pathId = -1;
    EnumFishState m_state = FishStateNoPath;
    eng::Size m_visibleSize;
    eng::Vec2 m_targetPoint;
    eng::RefPtr<eng::Sprite> m_body;
    eng::RefPtr<FishShadow> m_shadow;
    eng::RefPtr<eng::Sprite> m_ring;
    eng::RefPtr<eng::Action> m_walk;
    std::vector<pointFlag> m_points;
    size_t m_next = 0;  // first sample not yet walked
    float m_offsetX = 0, m_offsetY = 0;
    int m_welfareMark = -1;
    std::vector<eng::Vec2> m_circleCentres;
    std::vector<int> m_circleRadii;
    float m_boundRadius = 0;
    int m_room = 0;
    bool m_fast = false;
    bool m_running = true;
};
