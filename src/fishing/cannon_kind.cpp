/*
 * Translates a kind code into the pictures, sizes and radii that cannons, bullets and nets are
 * built from. Ordinary codes are first reduced to a family by the GameBeginState::WangW
 * thresholds, and the family indexes three parallel tables; the other codes go through switches.
 * Bullet art takes one more step, through bulletType, which startPoint in Bullet also uses for the
 * starting height. Nothing is stored here, so the same code gives the same answer while the
 * thresholds stay unchanged.
 */
#include "fishing/cannon_kind.h"

#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "state/game_begin_state.h"

namespace cannon_kind {

namespace {

// Per family A..F.
constexpr CannonArt kOrdinaryCannons[] = {
    {"paoone.png", "paoonebg.png", "paoongfenshu.png", 1, nullptr},
    {"paotwo.png", "paoonebg.png", "paoongfenshu.png", 2, nullptr},
    {"paothree.png", "paoonebg.png", "paoongfenshu.png", 3, nullptr},
    {"paofour.png", "paofourbg.png", "paofourfenshu.png", 3, nullptr},
    {"paofive.png", "paofivebg.png", "paofivefenshu.png", 3, nullptr},
    {"paosix.png", "paosixbg.png", "paosixfenshu.png", 3, nullptr},
};

// Indexed by family, like the tables around it, so the row order must match the threshold order.
// Rows C and D are equal, as both families have bullet type 3.
constexpr BulletArt kOrdinaryBullets[] = {
    {"bullet_11kq.png", 1, nullptr, 1.0f, 1.0f, 0},
    {"bullet_22kq.png", 2, nullptr, 1.0f, 1.0f, 0},
    {"bullet_33kq.png", 3, nullptr, 1.0f, 1.0f, 0},
    {"bullet_33kq.png", 3, nullptr, 1.0f, 1.0f, 0},
    {"bullet_333kq.png", 33, nullptr, 1.0f, 1.0f, 0},
    {"bullet_344kq.png", 34, nullptr, 1.2f, 1.2f, 0},
};

// Families C to F all use three circles and differ in picture or radius; A and B use one and two.
constexpr NetArt kOrdinaryNets[] = {
    {"net_1.png", 1, 40}, {"net_1.png", 2, 70}, {"net_1.png", 3, 100},
    {"net2kq.png", 3, 110}, {"net_2.png", 3, 100}, {"net_3.png", 3, 120},
};

}  // namespace

int family(int kind) {
    if (!isOrdinary(kind)) return -1;
    // The first threshold above the code wins. Code 7 is not below 1, 2 or 5 but is below 9, so it
    // is family 3, which is D.
    for (int f = 0; f < 6; ++f)
        if (kind < GameBeginState::WangW[f]) return f;
    return -1;
}

int bulletType(int kind) {
    // The thresholds in order, skipping the third: C and D share one bullet.
    if (kind < 0) return 0;
    // Negative codes are turned away above, because they would pass this test and count as type 1.
    if (kind < GameBeginState::WangW[0]) return 1;
    if (kind < GameBeginState::WangW[1]) return 2;
    // Code 6 fails the tests against 1 and 2 and passes the one against 9, giving type 3.
    if (kind < GameBeginState::WangW[3]) return 3;
    if (kind < GameBeginState::WangW[4]) return 33;
    if (kind < GameBeginState::WangW[5]) return 34;
    switch (kind) {
    case 20: case 21: return 4;
    case 22: case 23: return 5;
    case 24: return 6;
    case 25: case 26: return 7;
    case 27: case 28: return 8;
    case 29: return 9;
    case 30: return 35;
    default: return 0;
    }
}

float bulletStartHeight(int type) {
    switch (type) {
    case 4: return 33;
    case 5: return 26;
    case 6: return 35;
    case 7: return 33;
    case 8: return 35;
    case 9: return 37;
    default: return 50;
    }
}

CannonArt cannonArt(int kind) {
    // family must not return -1 here, so the last threshold has to stay at 20 or more to cover
    // every ordinary code.
    if (isOrdinary(kind)) return kOrdinaryCannons[family(kind)];
    switch (kind) {
    // Of the scope codes, only 20 and 21 have a base, a flash and a firing animation.
    case 20: case 21: return {"fanweipaoone.png", "fanweipaoonebg.png", nullptr, 1, "fanweioneani"};
    case 22: case 23: return {"fanweipaotwo.png", nullptr, nullptr, 0, nullptr};
    case 24: return {"fanweipaothree.png", nullptr, nullptr, 0, nullptr};
    case 25: case 26: return {"jiguangone.png", "jiguangonebg.png", nullptr, 0, nullptr};
    case 27: case 28: return {"jiguangtwo.png", "jiguangtwobg.png", nullptr, 0, nullptr};
    case 29: return {"jiguangthree.png", "jiguangthreebg.png", nullptr, 0, "jiguanganithree"};
    case 30: return {"vippao.png", "vippaobg.png", "vippaonum.png", 0, nullptr};
    default: return {};
    }
}

BulletArt bulletArt(int kind) {
    if (isOrdinary(kind)) return kOrdinaryBullets[family(kind)];
    // Chosen by type, so codes that share a type, such as 25 and 26, share their art.
    switch (bulletType(kind)) {
    case 4: return {nullptr, 4, nullptr, 1.0f, 1.0f, 0};
    case 5: return {nullptr, 5, nullptr, 1.0f, 1.0f, 0};
    // The body is drawn at 0.7 of its size; the head scale has no effect without a head.
    case 6: return {nullptr, 6, nullptr, 1.0f, 0.7f, 0};
    case 7: return {nullptr, 7, nullptr, 1.0f, 1.0f, 12};
    // A bodyType of 0 leaves the body to the animation.
    case 8: return {nullptr, 0, "JiGuangFrameTwo", 1.0f, 1.0f, 50};
    case 9: return {nullptr, 0, "JiGuangFrameThree", 1.0f, 1.0f, 80};
    case 35: return {"bullet_355kq.png", 35, nullptr, 1.0f, 1.0f, 0};
    default: return {};
    }
}

NetArt netArt(int kind) {
    if (isOrdinary(kind)) return kOrdinaryNets[family(kind)];
    switch (kind) {
    // Scope codes draw no circles but still carry a catch radius, which grows with the grade from
    // 100 to 188.
    case 20: case 21: return {nullptr, 0, 100};
    case 22: case 23: return {nullptr, 0, 142};
    case 24: return {nullptr, 0, 188};
    case 30: return {"net_vip.png", 3, 110};
    default: return {};  // lasers and unknown codes
    }
}

void logUnknown(const char* who, int kind) {
    // The key holds both the maker and the code, so a cannon and a bullet refusing code 31 log one
    // line each.
    eng::logOnce(eng::stringFormat("%s-kind-%d", who, kind), "%s: kind code %d is unknown (0 to 30); nothing is made",
                 who, kind);
}

}  // namespace cannon_kind
