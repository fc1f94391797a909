#include "game/create_realm.h"

#include <array>
#include <string>

#include "core/castle_tables.h"
#include "core/deities.h"
#include "core/expedition_records.h"
#include "core/game_day.h"
#include "core/input.h"
#include "core/number_text.h"
#include "core/player_store.h"
#include "core/realm_roll.h"
#include "core/text.h"
#include "core/visit.h"
#include "door/keys.h"
#include "game/exit_handler.h"
#include "relations/help.h"

namespace vorth {

namespace {

constexpr char kRule = static_cast<char>(196);
constexpr std::size_t kDeityEntry = 20;
constexpr std::size_t kGodNameLength = 15;
constexpr std::size_t kRealmNameLength = 18;

void introduction(Visit& v) {
    screen_header(v, "The World of The Gods");
    show_line(v);
    for (const char* line : {
             "  `9You are about to embark upon on the greatest journey of your life.",
             "`9You are a `%God`9, dictating the lives and fates of the mortals.  You",
             "mold your people to your design and bend them to your will.  Your objective",
             "is to conquer, or bring peace to the world, whichever suits you.  Become",
             "powerful and make people and players alike tremble at your feet.  Become",
             "weak, and you will find yourself humbly serving another.  You play a `%God",
             "`9who rules a certain `%Deity`9, be it `4War`9, `8Death, `@Love `9or `0Justice",
             "`9and many others.  You have the choice.  It is `0Survival of the fittest`9.",
             "`9Choose now and choose wisely.",
         })
        show_line(v, line);
    show_line(v);
    show_text(v, "`9Enter `@Vorthelion`9?  (`%Y`9/`%n`9)");
    int answer;
    do answer = read_key(v, 'Y');
    while (answer != 'Y' && answer != 'N');
    if (answer == 'N') {
        show_line(v);
        show_line(v, " `9Take the easy way out then.  Sooner or later though, fate will come");
        show_line(v, "calling...");
        more_prompt(v);
        end_program(v);
    }
}

// The caller's own record, left without a god, is founded anew: what it held is no rival's.
int own_record(const RealmRoll& roll, const Visit& v) { return roll.find_user(caller_user_name(v)).value_or(-1); }

std::array<bool, kDeities + 1> taken_deities(Visit& v) {
    const RealmRoll roll(v);
    return roll.deities_taken(own_record(roll, v));
}

void show_deity_list(Visit& v, const std::array<bool, kDeities + 1>& taken) {
    screen_header(v, "Deities");
    show_centred(v, 5, "`3Current Deities Are:`5");
    show_line(v);
    v.door.write(std::string(80, kRule));
    constexpr int kColumns[3] = {1, 25, 45};
    for (int d = 1; d <= kDeities; ++d) {
        v.door.go_to(kColumns[(d - 1) % 3], 7 + (d - 1) / 3);
        v.door.set_colour(taken[d] ? 8 : 11);
        v.door.write(deity_name(d));
        // Without colour the two kinds would look alike.
        if (taken[d] && !v.ansi_mode) v.door.write(" (taken)");
    }
    show_line(v);
    show_text(v, "`5");
    v.door.write(std::string(80, kRule));
    show_line(v, "`%List `9to list deities.  `%Quit `9to Exit Game.");
    show_line(v);
    show_line(v);
    show_text(v, "`0Choose your Deity: `%");
}

// The deity prompt completes the name while it is typed: the completion in white, the typed
// letters over it in yellow.
std::string read_deity_entry(Visit& v) {
    const int column = v.door.column();
    const int row = v.door.row();
    std::string typed;
    for (;;) {
        int key = v.door.read_key();
        if (key == kKeyEnter) return typed;
        if (key == kKeyBackspace) {
            if (typed.empty()) continue;
            typed.pop_back();
        } else if (key >= 32 && key <= 254 && key != 127 && typed.size() < kDeityEntry) {
            typed += static_cast<char>(key);
        } else {
            continue;
        }
        if (!v.ansi_mode) {
            // A plain terminal cannot clear what a longer completion left behind: echo the letters.
            if (key == kKeyBackspace) v.door.rub_out();
            else v.door.write(std::string_view(&typed.back(), 1));
            continue;
        }
        v.door.go_to(column, row);
        v.door.clear_to_end_of_line();
        show_text(v, "`%" + complete_deity(typed));
        v.door.go_to(column, row);
        show_text(v, "`$" + typed + "`%");
    }
}

// Returns the chosen deity's number.
int choose_deity(Visit& v) {
    for (;;) {
        auto taken = taken_deities(v);
        show_deity_list(v, taken);
        for (;;) {
            std::string text = read_deity_entry(v);
            if (ascii_upper(text) == "QUIT") {
                show_line(v);
                show_line(v);
                show_line(v, "`9Fine, retreat to your world of rest and luxury!  This is ");
                show_line(v, "a world that eats your kind for BREAKFAST!");
                more_prompt(v);
                end_program(v);
            }
            std::string name = complete_deity(text);
            if (name.empty()) break;  // List, nothing, or no such deity: the list again
            show_help_topic(v, name);
            show_line(v);
            show_line(v);
            show_text(v, "`9Choose to rule the Deity `%" + name + "`9?  (`%y`9/`%N`9)");
            int answer = read_key(v, 'N');
            const int number = deity_number(name);
            if (answer == 'Y' && taken[number]) {
                show_line(v);
                show_line(v, "`0I'm sorry.  Someone else rules that deity.  Choose another.");
                answer = 'N';
            }
            if (answer == 'Y') return number;
            show_line(v);
            show_line(v);
            show_text(v, "`0Choose your Deity: `%");
        }
    }
}

std::string choose_title(Visit& v) {
    screen_header(v, "Names");
    show_line(v);
    show_text(v, "`9Are you a `%God `9or `%Goddess`9? (`%M`9/`%F`9)");
    int key;
    do {
        key = v.door.read_key();
        if (key >= 'a' && key <= 'z') key -= 32;
    } while (key != 'M' && key != 'F');
    v.last_key = key;
    return key == 'M' ? "God" : "Goddess";
}

// A name typed at the prompt, stopped at the longest the name check accepts: colour codes take
// no room on screen, so they do not count against it.
std::string read_name(Visit& v, std::size_t longest) {
    std::string name;
    for (;;) {
        const int key = v.door.read_key();
        if (key == kKeyEnter) break;
        if (key == kKeyBackspace) {
            if (!name.empty()) {
                name.pop_back();
                v.door.rub_out();
            }
            continue;
        }
        if (key < 32 || key > 254 || key == 127 || name.size() >= 255) continue;
        std::string longer = name + static_cast<char>(key);
        std::string_view settled = longer;
        if (settled.back() == '`') settled.remove_suffix(1);  // the code's letter is still to come
        if (visible_length(settled) > longest) continue;
        name = std::move(longer);
        v.door.write(std::string_view(&name.back(), 1));
    }
    show_line(v);
    v.last_key = kKeyEnter;
    return name;
}

std::string ask_name(Visit& v, const std::string& question, std::size_t longest) {
    show_text(v, question);
    for (;;) {
        show_line(v);
        show_text(v, "`0Enter Name: `%");
        std::string name = read_name(v, longest);
        if (strip_codes(name).empty()) continue;  // nothing to confirm: ask again at once
        show_text(v, "`%" + name + "`9?  (`%y`9/`%N`9)?");
        int answer = read_key(v, 'N');
        // Names reach this check only from the prompt, which stops at the limit; the check stays for
        // any other way a long name could arrive.
        if (visible_length(name) > longest) {
            show_line(v);
            show_text(v, "`0Try a shorter Name!");
            name.clear();
        }
        if (!name.empty()) {
            const RealmRoll roll(v);
            if (roll.name_taken(name, own_record(roll, v))) {
                show_line(v);
                show_text(v, "`0Someone already has that name.  Choose another.");
                name.clear();
            }
        }
        if (answer == 'Y' && !strip_codes(name).empty()) return name;
    }
}

enum class Written { Done, DeityTaken, NameTaken };

// Writes the new realm under the creation guard, after making sure nobody on another node took
// the deity, a name or the slot in the meantime.
Written write_new_realm(Visit& v) {
    GuardLock lock = v.dir.guard(Guard::RealmCreation);
    const RealmRoll roll(v);
    const PlayerRecord& chosen = v.player;
    const int own = own_record(roll, v);
    if (chosen.deity >= 1 && chosen.deity <= kDeities && roll.deities_taken(own)[static_cast<std::size_t>(chosen.deity)])
        return Written::DeityTaken;
    if (roll.name_taken(chosen.god_name, own) || roll.name_taken(chosen.realm_name, own)) return Written::NameTaken;
    // The slot the login chose, unless a realm was founded there meanwhile.
    int slot = own >= 0 ? own : v.player_number;
    if (own < 0 && slot < roll.slots() && !roll.is_free(slot)) slot = roll.slot_for_new_realm();
    if (slot >= kMaxRealms) return Written::NameTaken;  // cannot happen: checked at login
    v.player_number = slot;
    found_realm(v, v.player_held, slot);
    v.dir.remove(personal_news_file(v.player_number));
    v.dir.remove(mailbox_file(v.player_number));
    v.dir.remove(mailbox_reading_file(v.player_number));
    // A party left behind by the slot's last ruler would otherwise come home to the new realm.
    v.dir.remove(search_file_name(v.player_number));
    return Written::Done;
}

}  // namespace

std::string caller_user_name(const Visit& v) {
    static const std::size_t kHeld = player_record_layout().find("user_name")->capacity;
    std::string name = v.door.first_name() + " " + v.door.last_name();
    if (name.size() > kHeld) name.resize(kHeld);
    return name;
}

void start_values(Visit& v) {
    const GameSettings& s = v.settings;
    PlayerRecord p;
    p.user_name = caller_user_name(v);
    p.god_name = v.player.god_name;
    p.realm_name = v.player.realm_name;
    p.title = v.player.title;
    p.deity = v.player.deity;
    p.people = s.start_people;
    p.mana = s.start_mana;
    p.gold = s.start_gold;
    p.land = s.start_land;
    p.power = p.gold / 100.0;
    p.food = s.start_food;
    p.support = 75;
    p.turns_left = s.turns_per_day;
    p.max_life = static_cast<std::int32_t>(round_half_away(p.people * (1 + 75 / 100.0)));
    p.life = p.max_life;
    for (int gift = 1; gift <= kGiftSlots; ++gift) p.gift_hp[gift - 1] = gift_hp_max(v.gift_table, gift);
    for (int part = 1; part <= kCastleParts; ++part) p.castle_hp[part - 1] = castle_part_hp_max(v.castle_table, part);
    p.alignment = 50;
    p.farming_rate = 5;
    p.armour_division = 30;
    p.weapon_division = 30;
    p.gold_division = 40;
    p.land_value_rate = 5;
    p.gift_countdown = 60;
    for (auto& type : p.treaty_partner) type.fill(kNone);
    p.siege_index = kNone;
    p.besieged_by = kNone;
    p.protection_counter = -std::int32_t{s.protection_turns};
    v.player = p;
}

void create_new_realm(Visit& v, DayCheck& day) {
    introduction(v);
    v.player.deity = 0;
    bool need_deity = true;
    for (;;) {
        if (need_deity) {
            v.player.deity = static_cast<std::int16_t>(choose_deity(v));
            if (!v.dir.exists(kPlayerFile)) v.dir.write_bytes(kPlayerFile, {});
            v.player.title = choose_title(v);
        }
        const std::string deity(deity_name(v.player.deity));
        show_line(v);
        v.player.god_name =
            ask_name(v, "`9What will the `%" + v.player.title + " `9of `%" + deity + " `9be called?", kGodNameLength);
        show_line(v);
        v.player.realm_name = ask_name(
            v, "`9What is the name of the Land where the people of `%" + deity + " `9reside?", kRealmNameLength);
        start_values(v);
        Written result = write_new_realm(v);
        if (result == Written::Done) break;
        show_line(v);
        show_line(v);
        if (result == Written::DeityTaken) {
            show_line(v, "`0Another god has just taken that deity.  Choose another.");
            need_deity = true;
        } else {
            show_line(v, "`0Someone has just taken one of those names.  Choose again.");
            need_deity = false;
        }
        more_prompt(v);
    }
    record_start_date(v, day);
}

}  // namespace vorth
