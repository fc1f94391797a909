#include "construction/construction_menu.h"

#include "construction/castle_building.h"
#include "construction/construction_stats.h"
#include "construction/gift_repair.h"
#include "construction/land_purchase.h"
#include "core/input.h"
#include "core/statistics_screen.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {

void draw_menu(Visit& v) {
    screen_header(v, "Construction");
    show_line(v);
    for (const char* line : {"`4[`@1`4] `7C`8ontruction Stats", "`4[`@2`4] `7R`8ebuild/Make", "`4[`@3`4] `7B`8uy Land",
                             "`4[`@4`4] `7Y`8our Stats", "`4[`@Q`4] `7Q`8uit To Main"})
        show_line(v, line);
}

enum class AfterRebuild { BackToMenu, LeaveConstruction };

AfterRebuild rebuild_or_make(Visit& v) {
    screen_header(v, "Rebuild/Make");
    show_line(v);
    show_line(v, "`%NOTE:  Only Castle parts may be created.");
    show_line(v, "`8Which do you wish to work on?  `7C`8astle or `7M`8onument or `7Q`8uit");
    show_line(v);
    switch (read_choice(v, "CMQ")) {
        case 'C': build_castle(v); break;
        case 'M': repair_gifts(v); break;
        default: return AfterRebuild::LeaveConstruction;
    }
    return AfterRebuild::BackToMenu;
}

}  // namespace

void construction_menu(Visit& v) {
    for (;;) {
        draw_menu(v);
        for (bool acted = false; !acted;) {
            acted = true;
            switch (read_key(v, 'Q')) {
                case '1': construction_stats(v); break;
                case '2':
                    if (rebuild_or_make(v) == AfterRebuild::LeaveConstruction) return;
                    break;
                case '3': buy_land(v); break;
                case '4': statistics_screen(v, v.player, v.player_number); break;
                case 'Q': return;
                default: acted = false; break;
            }
        }
    }
}

}  // namespace vorth
