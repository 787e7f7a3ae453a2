#include "platform/random.h"

#include <algorithm>

namespace septet {

// The mapping from engine output to values is written out here instead of using the standard
// distributions, whose results differ between standard libraries: a seed must give the same board on
// the desktop and on the web.

float SeededRandom::Range(float min, float max) {
    double u = double(engine_()) / 4294967295.0;
    float v = float(double(min) + (double(max) - double(min)) * u);
    // Rounding to float can step just past an end.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int SeededRandom::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));  // 1 .. 2^32 - 1
    // Reject the top values that would make the remainder favour small results.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t x;
    do {
        x = engine_();
    } while (x >= limit);
    return int(int64_t(min) + int64_t(x % span));
}

float ScriptedRandom::Range(float min, float max) {
    ++floatDraws;
    if (floats_.empty()) return fallback_.Range(min, max);
    float v = floats_.front();
    floats_.pop_front();
    return v;
}

int ScriptedRandom::Range(int min, int max) {
    ++intDraws;
    if (ints_.empty()) return fallback_.Range(min, max);
    int v = ints_.front();
    ints_.pop_front();
    if (max <= min) return min;
    return std::clamp(v, min, max - 1);
}

}  // namespace septet
