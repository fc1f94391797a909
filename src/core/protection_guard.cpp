#include "core/protection_guard.h"

#include "core/text.h"
#include "core/visit.h"

namespace vorth {

bool protection_guard(Visit& v) {
    if (v.player.protection_counter >= 0) return false;
    show_line(v);
    show_line(v, "`%You are under protection and may not use this function.");
    more_prompt(v);
    return true;
}

}  // namespace vorth
