#pragma once
// The 6-byte floating-point number of the data files: byte 0 is the exponent biased by 129 (0 means
// zero), bytes 1..5 the mantissa from least to most significant with an implicit leading 1, and the
// top bit of byte 5 the sign. In memory the game uses double; conversion happens only at the file
// boundary.
#include <array>
#include <cstdint>

namespace vorth {

using Real48Bytes = std::array<std::uint8_t, 6>;

// Rounds to the nearest representable value (ties to even); too small becomes 0, too large
// saturates at the largest magnitude; NaN becomes 0.
Real48Bytes encode_real48(double value);
double decode_real48(const Real48Bytes& bytes);

}  // namespace vorth
