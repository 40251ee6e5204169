/*
 * Reads a balance pair from a payload, the coins first and the diamonds straight after them.
 */
#include "net/payload.h"

#include "net/wire.h"

namespace net {

bool readCoinsAndDiamonds(const uint8_t* payload, size_t length, CoinsAndDiamonds& out) {
    return readPayload(payload, length, out, [](ByteReader& r, CoinsAndDiamonds& v) {
        v.coins = r.sbe32();
        v.diamonds = r.sbe32();
    });
}

}  // namespace net
