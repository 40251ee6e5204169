/*
 * Assembles a cannon for one seat from base, barrel, plate, number label, muzzle flames and an
 * optional skill animation, and plays its firing effect. The flames and the skill sprite are
 * children of the barrel, so they turn and recoil with it. aimAt puts the cannon into its fired
 * state at once, and the scheduled updateCannon counts ticks until it returns to rest. Pictures
 * and offsets are mirrored for the top seats.
 */
#include "fishing/cannon.h"

#include <string>

#include "data/game_begin_services.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "fishing/cannon_kind.h"
#include "fishing/seats.h"
#include "fishing/station_services.h"

namespace {

constexpr float kTickSeconds = 0.01f;  // at most one tick per frame at 60 frames a second
// Marks the skill animation so that a new shot can stop the previous run without touching other
// actions on the sprite.
constexpr int kSkillAnimTag = 77;

// The muzzles of one, two and three tubes, as fractions of the barrel's width, and the
// fraction of its height where the flames start (the middle tube is the tallest).
constexpr float kMuzzleX[3][3] = {{0.5f}, {0.3f, 0.7f}, {0.22f, 0.5f, 0.78f}};

// A null name means the kind has no such part and gives a null sprite, which the base and plate
// code checks for.
eng::RefPtr<eng::Sprite> frameSprite(const char* name) {
    return name ? eng::Sprite::createFromFrame(name) : nullptr;
}

}  // namespace

eng::RefPtr<Cannon> Cannon::create(unsigned char kind, int number, char seat) {
    eng::RefPtr<Cannon> p(new Cannon());
    return p->init(kind, number, seat) ? p : nullptr;
}

bool Cannon::init(unsigned char kind, int number, char seat) {
    if (!Node::init()) return false;
    if (!cannon_kind::isKnown(kind)) {
        cannon_kind::logUnknown("cannon", kind);
        return false;
    }
    if (!seats::isValid(seat)) {
        eng::logOnce(eng::stringFormat("cannon-seat-%d", seat), "cannon: seat %d is not a seat (0 to 4); nothing is made",
                     seat);
        return false;
    }
    m_kind = kind;
    m_seat = seat;
    m_number = number;
    const bool top = seats::isTop(seat);
    const cannon_kind::CannonArt art = cannon_kind::cannonArt(kind);

    m_base = frameSprite(art.base);
    if (m_base) {
        m_base->setPosition(0, seats::seatY(seat, kBaseHeight));
        m_base->setFlippedY(top);
        addChild(m_base, 0);
    }
    m_barrel = frameSprite(art.barrel);
    // The anchor is also the point the barrel turns about: a fifth of its height from the foot.
    // The picture is flipped at a top seat, so the same point lies at 0.8.
    m_barrel->setAnchorPoint(top ? eng::Vec2(0.5f, 0.8f) : eng::Vec2(0.5f, 0.2f));
    m_barrel->setPosition(0, seats::seatY(seat, kBarrelHeight));
    m_barrel->setFlippedY(top);
    addChild(m_barrel, 1);
    m_plate = frameSprite(art.plate);
    if (m_plate) {
        m_plate->setPosition(0, seats::seatY(seat, kPlateHeight));
        m_plate->setFlippedY(top);
        addChild(m_plate, 2);
    }
    m_label = eng::CharMapLabel::create(std::to_string(number), kDigits, 11, 17, '0');
    m_label->setAnchorPoint({0.5f, 0.5f});
    m_label->setScale(kNumberScale);
    m_label->setPosition(0, seats::seatY(seat, kNumberHeight));
    addChild(m_label, 3);

    // Needs the barrel in place, since the flames are added to it and placed by its size.
    addFlashes(art.flashes);
    m_skillAnimation = art.skillAnimation;
    if (m_skillAnimation) {
        // Over the muzzle, turning with the barrel.
        m_skill = eng::Sprite::create();
        const eng::Size b = m_barrel->getContentSize();
        // In the barrel's own coordinates the muzzle is at the upper edge, or at 0 when the barrel
        // points down from a top seat.
        m_skill->setPosition(b.width / 2, top ? 0 : b.height);
        m_skill->setFlippedY(top);
        m_skill->setVisible(false);
        m_barrel->addChild(m_skill, 2);
    }

    m_recoilState = 0;
    m_recoilTicks = 0;
    m_skillShown = false;
    m_skillAnimTicks = 0;
    showFire(false);
    // Taken once the barrel stands at its seat height. Every recoil is measured from this point
    // and ends there.
    m_restPos = m_barrel->getPosition();
    m_recoilPos = m_restPos;
    schedule([this](float dt) { updateCannon(dt); }, kTickSeconds, "updateCannon");
    return true;
}

void Cannon::addFlashes(int count) {
    if (count <= 0) return;
    const bool top = seats::isTop(m_seat);
    const eng::Size b = m_barrel->getContentSize();
    for (int i = 0; i < count && i < 3; ++i) {
        eng::RefPtr<eng::Sprite> fire = eng::Sprite::createFromFrame("fire1.png");
        // The single tube and the middle one of three reach higher than the outer tubes, so their
        // flame starts at 0.97 of the height instead of 0.88.
        const bool middle = count == 1 || (count == 3 && i == 1);
        const float h = b.height * (middle ? 0.97f : 0.88f);
        // The flame's foot at the muzzle, pointing out of the barrel.
        fire->setAnchorPoint({0.5f, 0.1f});
        fire->setFlippedY(top);
        if (top) fire->setAnchorPoint({0.5f, 0.9f});
        // For a barrel 100 high with two tubes, h is 88: the flames sit at y 88 at a bottom seat
        // and at y 12 at a top one, with x at 0.3 and 0.7 of the width.
        fire->setPosition(b.width * kMuzzleX[count - 1][i], top ? b.height - h : h);
        // The negative order draws the flame behind the barrel, so its foot is covered by the
        // muzzle.
        m_barrel->addChild(fire, -1);
        m_fire.push_back(fire);
    }
}

void Cannon::aimAt(float angle, eng::Vec2 recoil, bool sound) {
    m_barrel->setRotation(angle);
    m_barrel->setPosition(m_restPos);
    // Measured from the rest position and not from the current one, so shots fired during a recoil
    // do not push the barrel back further and further.
    m_recoilPos = m_restPos - recoil;
    if (sound) {
        // Scope kinds are tested first and have their own sound, then kinds from kFirstLaser up.
        // Other kinds play nothing here.
        if (cannon_kind::isScope(m_kind)) GameBeginServices::playSound("shootok1.mp3");
        else if (m_kind >= cannon_kind::kFirstLaser) GameBeginServices::playSound("shootok3.mp3");
    }
    if (m_skill) {
        eng::Animation* anim = eng::AnimationCache::instance().get(m_skillAnimation);
        // A run left over from the previous shot is stopped first; otherwise two animations would
        // set frames on the same sprite.
        m_skill->stopActionByTag(kSkillAnimTag);
        if (anim) {
            eng::RefPtr<eng::Animate> play = eng::Animate::create(anim->frameNames(), anim->delayPerUnit());
            if (play) {
                play->setTag(kSkillAnimTag);
                m_skill->runAction(play);
            }
        }
        m_skill->setVisible(true);
        m_skillShown = true;
        m_skillAnimTicks = 0;
    }
    showFire(true);
    m_recoilTicks = 0;
    // State 2 means recoiling and 0 means at rest. With the tick count back at zero, a shot during
    // a recoil gets the full recoil time again.
    m_recoilState = 2;
    m_barrel->setPosition(m_recoilPos);
}

// Turns the barrel only. The recoil, flames and skill animation keep their state, unlike in aimAt.
void Cannon::setRot(float angle) { m_barrel->setRotation(angle); }

void Cannon::showFire(bool on) {
    for (const auto& f : m_fire) f->setVisible(on);
}

// Counts calls and ignores the elapsed time, so both effects last a number of ticks. They run on
// separate counters and may end in either order.
void Cannon::updateCannon(float) {
    if (m_recoilState == 2) {
        m_recoilTicks += 1;
        if (m_recoilTicks >= kRecoilTicks) {
            m_recoilTicks = 0;
            m_recoilState = 0;
            // The barrel goes back in one step, and the flames go out on the same tick.
            m_barrel->setPosition(m_restPos);
            showFire(false);
        }
    }
    if (m_skillShown) {
        // The sprite is hidden by this count and not by the end of its animation, so a missing
        // animation leaves the counter working the same way.
        if (++m_skillAnimTicks >= kSkillAnimTicks) {
            m_skillAnimTicks = 0;
            if (m_skill) m_skill->setVisible(false);
            m_skillShown = false;
        }
    }
}
