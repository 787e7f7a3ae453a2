/*
 * Hands out the installed random source, or one shared fallback, built on first use, while none is
 * set.
 */
#include "platform/random.h"

namespace septet {

namespace {
Random* g_random = nullptr;
}

Random& Random::Current() {
    static SeededRandom fallback;
    return g_random ? *g_random : fallback;
}

void Random::SetCurrent(Random* random) { g_random = random; }

}  // namespace septet
