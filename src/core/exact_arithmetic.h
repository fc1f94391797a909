#pragma once
// Whole-number arithmetic for the turn's sums. Products of counts are worked out in 64 bits (or 128
// for a chain of factors) and pinned to the field's limits when stored, so a huge realm saturates
// instead of wrapping. Factors such as 1.05 or a rate of 40 % are kept as exact fractions: rounding
// a binary double at an exact half can land on the wrong side, and the game's results must not.
#include <cstdint>
#include <limits>

namespace vorth {

using Wide = __int128;

// a / b rounded to the nearest whole number, halves away from zero; b must not be 0.
constexpr Wide round_div(Wide a, Wide b) {
    if (b < 0) a = -a, b = -b;
    const Wide q = a / b, r = a % b;
    if (2 * (r < 0 ? -r : r) >= b) return a < 0 ? q - 1 : q + 1;
    return q;
}

// Stores a sum into a record's fixed-width field: the nearest value the field holds, never a wrap.
template <class T> constexpr T saturate(Wide value) {
    constexpr Wide lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return static_cast<T>(value < lo ? lo : (value > hi ? hi : value));
}

// Adds to a stored count without leaving the field's range.
template <class T> constexpr void add_saturated(T& field, Wide change) { field = saturate<T>(Wide{field} + change); }

// An exact fraction num / den with den > 0.
struct Ratio {
    Wide num = 0;
    Wide den = 1;

    constexpr Ratio times(Wide n, Wide d = 1) const {
        Ratio r{num * n, den * d};
        if (r.den < 0) r.num = -r.num, r.den = -r.den;
        return r;
    }
    constexpr Ratio plus(Wide n) const { return Ratio{num + n * den, den}; }
    constexpr Wide rounded() const { return round_div(num, den); }
    constexpr Wide truncated() const { return num / den; }
    double value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

// (1 + percent / 100) as a fraction.
constexpr Ratio percent_factor(std::int64_t percent) { return Ratio{100 + Wide{percent}, 100}; }

}  // namespace vorth
