/*
 * Creates the shared generator on first use, with the default seed.
 */
#include "engine/base/random.h"

namespace eng {

Random& Random::instance() {
    static Random r;
    return r;
}

}  // namespace eng
