#include "core/title.h"

#include <string>

#include "core/input.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

void ask_ansi(Visit& v) {
    show_line(v, "`7This game will be better in ANSI, but will work in ASCII.");
    show_text(v, "`7Do you have ANSI capabilities?  (Y/n)");
    v.ansi_mode = read_choice(v, "NY") == 'Y';
    v.door.set_ansi(v.ansi_mode);
    show_line(v);
}

void show_title_art(Visit& v) {
    const std::string name = "title" + std::to_string(v.random.below(4) + 1) + (v.ansi_mode ? ".ans" : ".asc");
    v.door.show_file(name);
    show_line(v);
    show_text(v, "`%<`9Press A Key`%>");
    v.door.read_key();
}

}  // namespace vorth
