#include "military/military_menu.h"

#include "core/input.h"
#include "core/protection_guard.h"
#include "core/text.h"
#include "core/visit.h"
#include "military/enlist_menu.h"

namespace vorth {

void military_menu(Visit& v) {
    for (;;) {
        screen_header(v, "Military Actions");
        show_line(v);
        show_line(v, "`4[`@1`4] `7S`8tandard Attack");
        show_line(v, "`4[`@2`4] `7S`8iege");
        show_line(v, "`4[`@3`4] `7E`8nlist People in Army");
        show_line(v, "`4[`@4`4] `7E`8xpand your reign");
        show_line(v, "`4[`@5`4] `7S`8end Help to Sieged Kingdom");
        show_line(v, "`4[`@6`4] `7D`8uel with Another God");
        show_line(v, "`4[`@Q`4] `7Q`8uit to Main");
        show_line(v);
        switch (read_choice(v, "123456Q")) {
            case '1':
            case '2':
            case '5':
            case '6':
                // Attacks, sieges, aid and duels are all closed to a realm under protection.
                protection_guard(v);
                break;
            case '3': enlist_menu(v); break;
            case '4': break;
            default: return;
        }
    }
}

}  // namespace vorth
