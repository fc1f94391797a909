#pragma once
// Numbers as the caller reads them: thousands commas, and short forms such as 1.2m for lists.
#include <cstdint>
#include <string>

namespace vorth {

std::string int_text(std::int16_t value);
std::string int_commas(std::int16_t value);
std::string long_commas(std::int32_t value);
// Sums that outgrow a field (a unit count plus those away, a 64-bit price) in the same form.
std::string wide_commas(std::int64_t value);
// Fixed point with 0 or 2 decimals; commas only in the whole part.
std::string real_commas(double value, int decimals);
// 1,234 / 1.2m / 3.4b; the digit after the point is cut, not rounded.
std::string short_count(std::int32_t value);
std::string short_real(double value);

// Commas after every third digit from the right, at most three of them (so twelve digits and
// more keep their leading digits together). The sign stays in front of the digits.
std::string group_thousands(std::string digits);

// round(x): the nearest whole number, halves away from zero.
double round_half_away(double x);

}  // namespace vorth
