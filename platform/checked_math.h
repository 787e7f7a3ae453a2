// Integer arithmetic on values that may come from stored data: results stop at the ends of int instead
// of overflowing.
#pragma once

#include <climits>

namespace septet {

constexpr int SaturatingAdd(int a, int b) {
    int out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? INT_MAX : INT_MIN;
}

constexpr int SaturatingMul(int a, int b) {
    int out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? INT_MIN : INT_MAX;
}

}  // namespace septet
