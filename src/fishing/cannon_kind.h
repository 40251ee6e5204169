#pragma once
// The kind code of a shot: one small number that picks the cannon art, the bullet and the
// net. 0 to 19 are the ordinary cannons of multiplier index 0 to 19, 20 to 24 the scope
// cannon grades, 25 to 29 the laser grades, 30 the VIP cannon. Anything else is unknown:
// the makers of cannons, bullets and nets refuse it (one log line per code).
//
// Ordinary codes fall into six families (A to F) by the title screen's thresholds
// GameBegin::WangW = {1, 2, 5, 9, 14, 20}: below 1 is A, below 2 B, below 5 C, below 9 D,
// below 14 E, below 20 F.

namespace cannon_kind {

inline constexpr int kOrdinaryCount = 20;  // codes 0..19, one per multiplier index
inline constexpr int kFirstScope = 20;
inline constexpr int kFirstLaser = 25;
inline constexpr int kVip = 30;
inline constexpr int kCount = 31;

inline constexpr bool isKnown(int kind) { return kind >= 0 && kind < kCount; }
inline constexpr bool isOrdinary(int kind) { return kind >= 0 && kind < kOrdinaryCount; }
inline constexpr bool isScope(int kind) { return kind >= kFirstScope && kind < kFirstLaser; }
inline constexpr bool isLaser(int kind) { return kind >= kFirstLaser && kind < kVip; }
inline constexpr bool isVip(int kind) { return kind == kVip; }
// Ordinary and VIP bullets bounce off the edges of the screen.
inline constexpr bool bounces(int kind) { return isOrdinary(kind) || isVip(kind); }

// The family of an ordinary code: 0 for A up to 5 for F; -1 for any other code.
int family(int kind);

// The bullet type: 1, 2, 3, 33, 34 for families A, B, C and D, E, F (C and D share 3);
// 4, 5, 6 for the scope grades (20..21, 22..23, 24); 7, 8, 9 for the laser grades (25..26,
// 27..28, 29); 35 for VIP; 0 for an unknown code.
int bulletType(int kind);
// Height of a bullet's start point above a bottom seat's edge: 50, except type 4 → 33,
// 5 → 26, 6 → 35, 7 → 33, 8 → 35, 9 → 37.
float bulletStartHeight(int bulletType);

// What a cannon of a code shows. Null names are pictures the code does not have.
struct CannonArt {
    const char* barrel = nullptr;
    const char* base = nullptr;
    const char* plate = nullptr;  // behind the multiplier number
    int flashes = 0;              // "fire1.png" muzzle flashes
    const char* skillAnimation = nullptr;  // played on firing (scope 20..21, laser 29)
};
// Unknown codes give an empty CannonArt (no barrel).
CannonArt cannonArt(int kind);

// The bullet pictures of a code: head and body frames ("bullet_%d.png"), the looping
// animation of laser grades two and three instead of a body, and the scales.
struct BulletArt {
    const char* head = nullptr;
    int bodyType = 0;  // the body frame is "bullet_<bodyType>.png"; 0: no body frame
    const char* animation = nullptr;
    float headScale = 1.0f;
    float bodyScale = 1.0f;
    float laserRadius = 0;  // the hit radius of a laser beam; 0 for others
};
BulletArt bulletArt(int kind);

// The net of a code: `circles` copies of `circle` (none for scope and laser codes), and the
// catch radius the scene tests with (0 for lasers).
struct NetArt {
    const char* circle = nullptr;
    int circles = 0;
    float radius = 0;
};
NetArt netArt(int kind);

// Logs once per code that `kind` is unknown to `who` ("cannon", "bullet", "net").
void logUnknown(const char* who, int kind);

}  // namespace cannon_kind
