#pragma once
// GAME.HLP, the help file: sections headed "Topic>" and closed by "<END", paged by "<MORE".
#include <string_view>

namespace vorth {

struct Visit;

void show_help_topic(Visit& v, std::string_view topic);

}  // namespace vorth
