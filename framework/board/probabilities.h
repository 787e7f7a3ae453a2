// Weighted random choice among a list of values.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/random.h"

namespace septet {

// The weights are relative and need not add up to 1. The last value takes whatever the earlier weights
// leave, so its own weight only counts through the sum; values past the last weight, other than the
// last value, are never chosen.
class Probabilities {
public:
    // Draws once from [0, sum of weights] and returns the first value whose running weight reaches the
    // draw, else the last value. The sums are single-precision in array order, so a given draw picks the
    // same value on every platform.
    //
    // Throws std::invalid_argument when values is empty, or so much shorter than probabilities that the
    // scan could reach past its end: authored data that cannot serve the request.
    template <class T>
    static T GetRandomValue(const std::vector<T>& values, const std::vector<float>& probabilities,
                            Random& random) {
        if (values.empty()) throw std::invalid_argument("Probabilities: no values to choose from");
        if (values.size() + 1 < probabilities.size()) {
            throw std::invalid_argument("Probabilities: too few values for the weights given");
        }
        float sum = 0;
        for (float p : probabilities) sum += p;
        // Drawn even when there is a single value, so every call consumes exactly one draw.
        const float r = random.Range(0.0f, sum);
        float running = 0;
        for (size_t i = 0; i + 1 < probabilities.size(); ++i) {
            running += probabilities[i];
            if (r <= running) return values[i];
        }
        return values.back();
    }

    template <class T>
    static T GetRandomValue(const std::vector<T>& values, const std::vector<float>& probabilities) {
        return GetRandomValue(values, probabilities, Random::Current());
    }

    // `count` independent draws, so a value may repeat. Throws std::invalid_argument for a negative count
    // and, when count > 0, for the same bad lists as GetRandomValue.
    template <class T>
    static std::vector<T> GetRandomValues(const std::vector<T>& values, const std::vector<float>& probabilities,
                                          int count, Random& random) {
        if (count < 0) throw std::invalid_argument("Probabilities: negative count");
        std::vector<T> result;
        result.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) result.push_back(GetRandomValue(values, probabilities, random));
        return result;
    }

    template <class T>
    static std::vector<T> GetRandomValues(const std::vector<T>& values, const std::vector<float>& probabilities,
                                          int count) {
        return GetRandomValues(values, probabilities, count, Random::Current());
    }
};

}  // namespace septet
