#include "construction/forge.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/input.h"
#include "core/number_text.h"
#include "core/exact_arithmetic.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {

constexpr std::size_t kLongestName = 25;

// What differs between forging the weapon and forging the armour.
struct Forged {
    const char* header;
    const char* create_question;
    const char* name_prompt;
    const char* rename_question;
    const char* rename_prompt;
    const char* infuse_title;
    const char* power_line;
    std::string PlayerRecord::*name;
    std::int32_t PlayerRecord::*strength;
};

constexpr Forged kWeapon{"Weapon",
                         "`9You currently do not have a weapon.  Do you wish to create one (`!Y/n`9)",
                         "`9Choose a name for your weapon: `%",
                         "`9Change Weapon Name (`!Y/n`9)?",
                         "`9Choose a name for your weapon: `%",
                         "`%Infuse Weapon with Mana:",
                         "`7Weapon power is `%",
                         &PlayerRecord::weapon_name,
                         &PlayerRecord::weapon_strength};

constexpr Forged kArmour{"Armour",
                         "`9You currently do not have armour.  Do you wish to create it (`!Y/n`9)",
                         "`9Choose a name for your armour: `%",
                         "`9Change Armour Name (`!Y/n`9)?",
                         "`9Choose a name for your Armour: `%",
                         "`%Infuse Armour with Mana:",
                         "`7Armour power is `%",
                         &PlayerRecord::armour_name,
                         &PlayerRecord::armour_strength};

// The name the caller settles on, or nothing when they give an empty one. The name is kept
// apart until it is confirmed, so leaving half-way never blanks (and so unmakes) the item.
std::optional<std::string> choose_name(Visit& v, const char* prompt, bool explain_too_long) {
    for (;;) {
        show_line(v);
        show_text(v, prompt);
        std::string name = read_text(v);
        show_line(v);
        if (name.empty()) return std::nullopt;
        if (name.size() > kLongestName) {
            if (explain_too_long) show_line(v, "`%String too long.");
            continue;
        }
        show_text(v, "`9Is `7" + name + " `9okay (`!Y/n`9)");
        if (read_choice(v, "NY") == 'Y') return name;
    }
}

void forge(Visit& v, const Forged& item) {
    PlayerRecord& p = v.player;
    std::string& name = p.*item.name;
    std::int32_t& strength = p.*item.strength;
    screen_header(v, item.header);
    show_line(v);
    if (name.empty()) {
        show_text(v, item.create_question);
        if (read_choice(v, "NY") == 'N') return;
        auto chosen = choose_name(v, item.name_prompt, true);
        if (!chosen) return;
        name = *chosen;
    }
    show_line(v);
    show_line(v, item.infuse_title);
    show_line(v, "`!" + name + " `8has `7" + long_commas(strength) + " `8mana.");
    // A realm in mana debt may add nothing (a bound of -1 would mean no bound at all).
    const std::int32_t most = std::max<std::int32_t>(p.mana, 0);
    show_text(v, "`8Add how much mana `7[MAX: " + long_commas(most) + "]: `%");
    const std::int32_t amount = read_number(v, most);
    p.mana = saturate<std::int32_t>(std::int64_t{p.mana} - amount);
    strength = saturate<std::int32_t>(std::int64_t{strength} + amount);
    show_line(v);
    show_line(v, item.power_line + long_commas(strength) + "`7.");
    more_prompt(v);
}

// False when the caller gave an empty name, which ends the renaming.
bool rename(Visit& v, const Forged& item) {
    show_text(v, item.rename_question);
    if (read_choice(v, "NY") == 'N') return true;
    auto chosen = choose_name(v, item.rename_prompt, false);
    if (!chosen) return false;
    v.player.*item.name = *chosen;
    return true;
}

void rename_both(Visit& v) {
    screen_header(v, "Weapons & Armour");
    show_line(v);
    if (!rename(v, kWeapon)) return;
    show_line(v);
    show_line(v);
    if (!rename(v, kArmour)) return;
    more_prompt(v);
}

void draw_menu(Visit& v) {
    screen_header(v, "Forge");
    show_line(v);
    for (const char* line : {"`4[`@1`4] `7F`8orge Weapon", "`4[`@2`4] `7F`8orge Armour",
                             "`4[`@3`4] `7R`8ename Weapons & Armour", "`4[`@Q`4] `7Q`8uit To Main"})
        show_line(v, line);
    show_line(v);
    show_line(v);
}

}  // namespace

void forge_menu(Visit& v) {
    for (;;) {
        draw_menu(v);
        switch (read_choice(v, "123Q")) {
            case '1': forge(v, kWeapon); break;
            case '2': forge(v, kArmour); break;
            case '3': rename_both(v); break;
            default: return;
        }
    }
}

}  // namespace vorth
