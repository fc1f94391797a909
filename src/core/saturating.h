#pragma once
// Stores into the record's fixed-width fields: a sum worked out in 64 bits lands on the nearest
// value the field can hold instead of wrapping round to the other end.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorth {

template <class Field> Field saturate(std::int64_t value) {
    return static_cast<Field>(std::clamp<std::int64_t>(value, std::numeric_limits<Field>::min(),
                                                       std::numeric_limits<Field>::max()));
}

}  // namespace vorth
