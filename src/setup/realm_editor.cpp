#include "setup/realm_editor.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/deities.h"
#include "core/player_record.h"
#include "core/player_store.h"
#include "core/realm_roll.h"
#include "core/text.h"
#include "core/visit.h"
#include "setup/settings_editor.h"

namespace vorth {

namespace {

constexpr std::size_t kGodNameLength = 15;    // as long as the game lets a new god's name be
constexpr std::size_t kRealmNameLength = 18;  // and a new land's

std::string shown(const FieldValue& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char text[64];
        // As many digits as a Real48 carries, so a value read off the form can be typed back unchanged.
        std::snprintf(text, sizeof text, "%.12g", *d);
        return text;
    }
    std::string quoted = "\"";
    for (unsigned char c : std::get<std::string>(v)) {
        if (c < 32 || c == 127 || c == '"' || c == '\\') {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            quoted += esc;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::optional<PlayerRecord> read_realm(const GameDir& dir, int n) {
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    if (n < 0 || n >= kMaxRealms || !dir.read_record(kPlayerFile, n, bytes)) return std::nullopt;
    return player_record_layout().decode(bytes);
}

std::string padded(std::string text, std::size_t width) {
    for (auto& c : text)
        if (static_cast<unsigned char>(c) < 32) c = '?';  // a name is shown, never obeyed by the console
    if (text.size() > width) text.resize(width);
    return text + std::string(width - text.size(), ' ');
}

std::string last_played(const PlayerRecord& r, bool absence_counted) {
    if (r.visited_today != 0) return "today";
    // The rollover counts a day of absence only when realms are erased for it, and counts none for
    // the day after the last visit.
    if (!absence_counted) return "before today";
    if (r.days_inactive <= 0) return "yesterday";
    return std::to_string(r.days_inactive + 1) + " days ago";
}

// What the game holds each of these fields to, beyond what its bytes can hold: the deity table,
// percentages, flags, and links that name a realm (or -1 for none).
struct Bounds {
    std::string_view field;
    std::int64_t low;
    std::int64_t high;
};
constexpr Bounds kBounds[] = {
    {"deity", 1, kDeities},
    {"support", 0, 100},
    {"alignment", 0, 100},
    {"armour_division", 0, 100},
    {"weapon_division", 0, 100},
    {"gold_division", 0, 100},
    {"turns_left", 0, INT16_MAX},
    {"days_inactive", 0, INT16_MAX},
    {"visited_today", 0, 1},
    {"dueled_today", 0, 1},
    {"auto_pay", 0, 1},
    {"gift_owned", 0, 1},
    {"castle_owned", 0, 1},
    {"treaty_partner", kNone, kMaxRealms - 1},
    {"siege_index", kNone, kMaxRealms - 1},
    {"besieged_by", kNone, kMaxRealms - 1},
};

const Bounds* bounds_of(std::string_view name) {
    for (const auto& b : kBounds)
        if (b.field == name) return &b;
    return nullptr;
}

std::string range_text(std::int64_t low, std::int64_t high) {
    if (low == kNone) return "-1 (none) or 0 to " + std::to_string(high);
    return std::to_string(low) + " to " + std::to_string(high);
}

// The checks that depend on the rest of the record or on the other realms; empty when the change
// may go ahead.
std::string refusal_in_world(const RealmRoll& roll, int n, std::string_view name, const FieldValue& typed) {
    if (name == "deity") {
        const auto deity = std::get<std::int64_t>(typed);
        if (roll.deities_taken(n)[static_cast<std::size_t>(deity)])
            return std::string(deity_name(static_cast<int>(deity))) + " already has a ruler: each deity has one.";
    }
    if (name == "god_name" || name == "realm_name") {
        if (roll.name_taken(std::get<std::string>(typed), n)) return "another realm already uses that name.";
    }
    return {};
}

std::string refusal_in_record(const PlayerRecord& r, int n, std::string_view name, const FieldValue& typed) {
    if (name == "treaty_partner" && std::get<std::int64_t>(typed) == n) return "a realm makes no treaty with itself.";
    if (name == "gold_division" || name == "armour_division" || name == "weapon_division") {
        std::int64_t sum = std::get<std::int64_t>(typed);
        if (name != "gold_division") sum += r.gold_division;
        if (name != "armour_division") sum += r.armour_division;
        if (name != "weapon_division") sum += r.weapon_division;
        if (sum > 100)
            return "gold, armour and weapon divisions share at most 100 percent; these would make " +
                   std::to_string(sum) + ".";
    }
    return {};
}

}  // namespace

std::vector<RealmRow> realm_rows(const GameDir& dir) {
    const auto settings = read_game_settings(dir).value_or(GameSettings{});
    std::vector<RealmRow> rows;
    const auto realms = read_all_players(dir);
    for (std::size_t n = 0; n < realms.size(); ++n) {
        const PlayerRecord& r = realms[n];
        if (is_free(r)) continue;
        const std::string deity(deity_name(r.deity));
        rows.push_back(RealmRow{static_cast<int>(n) + 1, r.god_name, r.realm_name, deity.empty() ? "(none)" : deity,
                                r.land, last_played(r, settings.erase_after_days != 0)});
    }
    return rows;
}

std::vector<std::string> realm_list(const GameDir& dir) {
    std::vector<std::string> lines;
    for (const auto& r : realm_rows(dir))
        lines.push_back(padded(std::to_string(r.number), 4) + padded(r.god_name, 21) + padded(r.realm_name, 21) +
                        padded(r.deity, 12) + "land " + std::to_string(r.land) + ", played " + r.last_played);
    return lines;
}

std::vector<std::string> realm_form(const GameDir& dir, int realm) {
    auto r = read_realm(dir, realm - 1);
    if (!r || is_free(*r)) return {};
    std::vector<std::string> lines;
    for (const auto& f : player_record_layout().fields()) {
        for (std::size_t i = 0; i < f.count; ++i) {
            std::string name(f.name);
            if (f.count > 1) name += "[" + std::to_string(i) + "]";
            lines.push_back(name + " = " + shown(f.get(*r, i)));
        }
    }
    return lines;
}

std::string set_realm_field(const GameDir& dir, int realm, const std::string& field, const std::string& value) {
    std::string name = field;
    std::size_t index = 0;
    if (auto open = field.find('['); open != std::string::npos && field.back() == ']') {
        name = field.substr(0, open);
        char* end = nullptr;
        const long k = std::strtol(field.c_str() + open + 1, &end, 10);
        if (end != field.c_str() + field.size() - 1 || k < 0) return "\"" + field + "\" has no usable index.";
        index = static_cast<std::size_t>(k);
    }
    const auto* f = player_record_layout().find(name);
    if (!f) return "a realm has no field \"" + name + "\".";
    if (index >= f->count) return name + " has " + std::to_string(f->count) + " elements, numbered from 0.";
    FieldValue typed;
    if (f->wire == Wire::ShortString) {
        if (value.size() > f->capacity) return name + " holds at most " + std::to_string(f->capacity) + " characters.";
        for (unsigned char c : value)
            if (c < 32 || c == 127) return name + " cannot hold control characters.";
        if ((name == "user_name" || name == "god_name" || name == "realm_name") && strip_codes(value).empty())
            return name + " cannot be empty: erase the realm to free its record.";
        if (name == "god_name" && visible_length(value) > kGodNameLength)
            return "a god's name is at most " + std::to_string(kGodNameLength) + " characters.";
        if (name == "realm_name" && visible_length(value) > kRealmNameLength)
            return "a realm's name is at most " + std::to_string(kRealmNameLength) + " characters.";
        if (name == "title" && value != "God" && value != "Goddess") return "title is God or Goddess.";
        typed = value;
    } else {
        char* end = nullptr;
        if (f->wire == Wire::Real48) {
            const double d = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || d != d) return "\"" + value + "\" is not a number.";
            if (f->clamp == Clamp::NonNegative && d < 0) return name + " cannot be negative.";
            typed = d;
        } else {
            const long long i = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0') return "\"" + value + "\" is not a whole number.";
            const long long lo = f->wire == Wire::U8 ? 0 : f->wire == Wire::I16 ? INT16_MIN : INT32_MIN;
            const long long hi = f->wire == Wire::U8 ? 255 : f->wire == Wire::I16 ? INT16_MAX : INT32_MAX;
            if (i < lo || i > hi) return name + " holds " + std::to_string(lo) + " to " + std::to_string(hi) + ".";
            if (f->clamp == Clamp::NonNegative && i < 0) return name + " cannot be negative.";
            if (const Bounds* b = bounds_of(name); b && (i < b->low || i > b->high))
                return name + " is " + range_text(b->low, b->high) + ".";
            typed = static_cast<std::int64_t>(i);
        }
    }
    const int n = realm - 1;
    if (n < 0 || n >= kMaxRealms) return "there is no realm " + std::to_string(realm) + ".";
    // A deity or a name is one realm's alone: held against a realm being founded meanwhile, as the
    // founding holds it against this change.
    std::optional<GuardLock> founding;
    std::string refused;
    if (name == "deity" || name == "god_name" || name == "realm_name") {
        founding.emplace(dir.guard(Guard::RealmCreation));
        refused = refusal_in_world(RealmRoll(dir), n, name, typed);
        if (!refused.empty()) return refused;
    }
    bool found = false;
    dir.update_record(kPlayerFile, n, kPlayerRecordSize, [&](std::vector<std::uint8_t>& bytes, bool existed) {
        if (!existed) return false;
        PlayerRecord r = player_record_layout().decode(bytes);
        if (is_free(r)) return false;
        found = true;
        refused = refusal_in_record(r, n, name, typed);
        if (!refused.empty()) return false;
        f->set(r, index, typed);
        f->write(r, *f, bytes);  // this field alone: every other byte stays as the disk has it
        return true;
    });
    if (!found) return "there is no realm " + std::to_string(realm) + ".";
    return refused;
}

bool erase_realm(Door& door, const GameDir& dir, const Clock& clock, int realm) {
    // The sysop plays no realm: the erase's record operations run on a visit that holds none.
    Visit v(door, dir, clock);
    v.player_number = -1;
    HeldRealm held;
    if (!hold_realm(v, held, realm - 1)) return false;
    erase_player(v, held);
    return true;
}

}  // namespace vorth
