// The least a screen's bytes could be, for judging how much the door's output wastes.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorth::bench {

// What a reset leaves on the screen. A caller's terminal may have colours of its own, so grey (37)
// on black is a change from them like any other; the terminals BBS callers have long used show
// grey on black, and then a reset alone is grey on black.
enum class AfterReset { OwnColours, GreyOnBlack };

// The bytes `screen` needs at the least on a terminal that has already been sent `before`: every
// character and control byte as sent, every escape sequence other than a colour change as sent
// except a cursor move to where the cursor surely is already, and for each colour change that shows
// (on a character or a clear) the shortest sequence that makes it from the colours the terminal
// has then.
std::size_t least_bytes(std::string_view before, std::string_view screen, AfterReset reset = AfterReset::OwnColours);

}  // namespace vorth::bench
