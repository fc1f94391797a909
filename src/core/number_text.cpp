#include "core/number_text.h"

#include <cmath>
#include <cstdio>

namespace vorth {

namespace {

// The decimal text of a whole number held in a double, without exponent notation.
std::string whole_text(double value) {
    // A whole number a 64-bit integer holds reads the same as that integer, whose text is far
    // cheaper to make; -0 keeps its sign, as the C library writes it.
    if (std::fabs(value) < 9e18 && value == std::floor(value) && !(value == 0 && std::signbit(value)))
        return std::to_string(static_cast<std::int64_t>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

std::string abbreviate(std::string s) {
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const std::size_t length = s.size();
    if (length >= 4 && length <= 6) return sign + s.substr(0, length - 3) + "," + s.substr(length - 3);
    if (length >= 7 && length <= 9) return sign + s.substr(0, length - 6) + "." + s[length - 6] + "m";
    if (length >= 10 && length <= 12) return sign + s.substr(0, length - 9) + "." + s[length - 9] + "b";
    return sign + s;
}

}  // namespace

double round_half_away(double x) { return std::round(x); }

std::string group_thousands(std::string s) {
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    int commas = 0;
    for (std::size_t at = s.size(); at > 3 && commas < 3; at -= 3, ++commas) s.insert(at - 3, 1, ',');
    return sign + s;
}

std::string int_text(std::int16_t value) { return std::to_string(value); }
std::string int_commas(std::int16_t value) { return group_thousands(std::to_string(value)); }
std::string long_commas(std::int32_t value) { return group_thousands(std::to_string(value)); }
std::string wide_commas(std::int64_t value) { return group_thousands(std::to_string(value)); }

std::string real_commas(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    if (decimals <= 0) return group_thousands(whole_text(round_half_away(value)));
    // Two decimals, rounded half away from zero on the scaled value.
    double scaled = round_half_away(value * 100.0);
    bool negative = scaled < 0;
    double magnitude = std::fabs(scaled);
    double whole = std::floor(magnitude / 100.0);
    int cents = static_cast<int>(magnitude - whole * 100.0);
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02d", cents);
    return (negative ? "-" : "") + group_thousands(whole_text(whole)) + "." + fraction;
}

std::string short_count(std::int32_t value) { return abbreviate(std::to_string(value)); }

std::string short_real(double value) {
    if (!std::isfinite(value)) value = 0;
    return abbreviate(whole_text(round_half_away(value)));
}

}  // namespace vorth
