#include "net/payload.h"

#include "net/wire.h"

namespace net {

bool readCoinsAndDiamonds(const uint8_t* payload, size_t length, CoinsAndDiamonds& out) {
    ByteReader r(payload, length);
    CoinsAndDiamonds v;
    v.coins = r.sbe32();
    v.diamonds = r.sbe32();
    if (!r.ok()) return false;
    out = v;
    return true;
}

}  // namespace net
