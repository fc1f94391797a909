#pragma once
// The 23 deities a god may rule, in the order every deity list shows them.
#include <string>
#include <string_view>

namespace vorth {

inline constexpr int kDeities = 23;

// The name of deity 1..23; empty for anything else (a stored number may be corrupt).
std::string_view deity_name(int deity);
// The first deity, in table order, whose name starts with the text (ignoring case); empty when
// none does or the text is empty.
std::string complete_deity(std::string_view text);
int deity_number(std::string_view name);  // 0 when no deity has that name

std::string_view unit_name(int kind);    // 1..5
std::string_view treaty_name(int type);  // 1..10

}  // namespace vorth
