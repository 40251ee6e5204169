/*
 * Builds the net for a bullet's hit: checks the kind code and the seat, takes the radius and the
 * layout from the kind, and adds the circle sprites. The layout is fixed at creation, and showAt
 * then places and plays the net. Playing ends by hiding the net, which neither removes it nor
 * marks it ended.
 */
#include "fishing/fishing_net.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "fishing/cannon_kind.h"
#include "fishing/rand_util.h"
#include "fishing/seats.h"

namespace {

// The three circles of a full net, relative to its centre.
const eng::Vec2 kLeft{-45, 20}, kRight{45, 20}, kFar{0, 90};

}  // namespace

eng::RefPtr<FishingNet> FishingNet::create(unsigned char kind, char seat) {
    // The reference holds the net while init runs, so a net that init refuses is freed on return.
    eng::RefPtr<FishingNet> p(new FishingNet());
    return p->init(kind, seat) ? p : nullptr;
}

bool FishingNet::init(unsigned char kind, char seat) {
    if (!Node::init()) return false;
    if (!cannon_kind::isKnown(kind)) {
        cannon_kind::logUnknown("net", kind);
        return false;
    }
    if (!seats::isValid(seat)) {
        eng::logOnce(eng::stringFormat("net-seat-%d", seat), "net: seat %d is not a seat (0 to 4); no net", seat);
        return false;
    }
    m_type = kind;
    m_netSeat = seat;
    m_ended = false;
    const cannon_kind::NetArt art = cannon_kind::netArt(kind);
    m_radius = art.radius;
    if (art.circles == 0) {
        m_ended = true;  // scope and laser nets: the scene tests them once, nothing to show
    } else if (art.circles == 1) {
        addCircle(art.circle, {0, 0}, 1.0f);
    } else if (art.circles == 2) {
        addCircle(art.circle, {-45, 10}, 1.1f);
        addCircle(art.circle, {45, 10}, 1.0f);
        // Tilts by whole degrees, cut toward zero: a fraction of 0.25 gives -10, and 0.99 gives
        // 19.6, used as 19.
        setRotation(static_cast<float>(static_cast<int>(RandUtil::getRandFraction() * 40 - 20)));
    } else {
        // Family D's circles are a size smaller.
        const bool small = cannon_kind::family(kind) == 3;
        // Sizes belong to the places and not to the order of adding: left is the smallest and
        // right the largest in both families of sizes.
        const float left = small ? 0.8f : 0.9f, far = small ? 0.9f : 1.0f, right = small ? 1.0f : 1.1f;
        const int roll = static_cast<int>(RandUtil::getRandFraction() * 100);
        // The roll changes just the stacking, since a circle added later lies on top: rolls below
        // 40 put the far circle on top, 40 to 79 the right one, and the rest the left one.
        if (roll < 40) {
            addCircle(art.circle, kLeft, left);
            addCircle(art.circle, kRight, right);
            addCircle(art.circle, kFar, far);
        } else if (roll < 80) {
            addCircle(art.circle, kFar, far);
            addCircle(art.circle, kLeft, left);
            addCircle(art.circle, kRight, right);
        } else {
            addCircle(art.circle, kRight, right);
            addCircle(art.circle, kFar, far);
            addCircle(art.circle, kLeft, left);
        }
        setRotation(-30);
    }
    return true;
}

void FishingNet::addCircle(const char* frame, eng::Vec2 at, float scale) {
    eng::RefPtr<eng::Sprite> circle = eng::Sprite::createFromFrame(frame);
    circle->setPosition(at);
    circle->setScale(scale);
    addChild(circle);
    m_circles.push_back(circle);
}

void FishingNet::showAt(eng::Vec2 position) {
    setPosition(position);
    setScale(kRestScale);
    setVisible(true);
    // A pulse still running from an earlier call would otherwise reach its last action and hide
    // the net in the middle of the new pulse.
    stopAllActions();
    runAction(eng::Sequence::create({eng::ScaleTo::create(kPulseSeconds, 1.0f),
                                     eng::ScaleTo::create(kPulseSeconds, kRestScale),
                                     eng::CallBack::create([this] { setVisible(false); })}));
}

eng::Vec2 FishingNet::getCollisionPoint() const {
    eng::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}
