#pragma once
// Lists laid out in columns. The columns are reached by padding the row with blanks rather than
// by moving the cursor to a row number: once a long list scrolls, the door's idea of the row and
// the terminal's can differ by the terminal's extra lines, and the columns would land a row out.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/text.h"

namespace vorth {

// `text`, written from column 1, followed by blanks up to `column` (at least one, so that a
// text too wide for its column still stands apart from the next).
inline std::string up_to_column(std::string_view text, int column) {
    const int width = static_cast<int>(visible_length(text));
    const int blanks = std::max(column - 1 - width, 1);
    return std::string(text) + std::string(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace vorth
