#include "core/real48.h"

#include <cmath>

namespace vorth {

namespace {
constexpr std::uint64_t kFractionBits = 39;
constexpr std::uint64_t kFractionScale = std::uint64_t{1} << kFractionBits;
}  // namespace

Real48Bytes encode_real48(double value) {
    Real48Bytes out{};
    if (std::isnan(value) || value == 0.0) return out;
    const bool negative = std::signbit(value);
    double magnitude = std::fabs(value);
    std::uint64_t fraction = 0;
    int exponent = 0;
    if (std::isinf(magnitude)) {
        exponent = 255;
        fraction = kFractionScale - 1;
    } else {
        int binary_exponent = 0;
        double mantissa = std::frexp(magnitude, &binary_exponent);  // [0.5, 1)
        exponent = binary_exponent + 128;                          // value = 1.f * 2^(exponent - 129)
        double scaled = (mantissa * 2.0 - 1.0) * static_cast<double>(kFractionScale);
        fraction = static_cast<std::uint64_t>(std::nearbyint(scaled));  // default mode: ties to even
        if (fraction == kFractionScale) {
            fraction = 0;
            ++exponent;
        }
        if (exponent < 1) return out;  // below the smallest Real48: zero
        if (exponent > 255) {
            exponent = 255;
            fraction = kFractionScale - 1;
        }
    }
    out[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        out[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    if (negative) out[5] |= 0x80;
    return out;
}

double decode_real48(const Real48Bytes& bytes) {
    if (bytes[0] == 0) return 0.0;
    std::uint64_t fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
    double mantissa = 1.0 + static_cast<double>(fraction) / static_cast<double>(kFractionScale);
    double value = std::ldexp(mantissa, static_cast<int>(bytes[0]) - 129);
    return (bytes[5] & 0x80) ? -value : value;
}

}  // namespace vorth
