#include "core/score_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/number_text.h"
#include "core/player_store.h"
#include "core/realm_view.h"
#include "core/siege_store.h"
#include "core/text.h"
#include "core/visit.h"
#include "door/door.h"

namespace vorth {

namespace {

// A MORE prompt after at most this many rows, fewer when the caller's screen cannot show them below
// the headings: a 24-row screen would scroll the headings away otherwise.
constexpr int kRowsPerPage = 20;
// The header, an empty line and the headings above; the MORE prompt below, on the row after the
// last, since every row fills the line and the terminal's wrap ends it.
constexpr int kRowsTaken = 6;

// What a row shows of a realm, kept from the pass over the file instead of the realm's record.
struct ScoreRow {
    int number = 0;
    bool played_today = false;
    bool dead = false;
    std::string realm_name, god_name;
    double power = 0;
    std::int64_t land = 0, population = 0;
};

// Each row is built into one buffer that the list reuses, and shown with one call: the list is
// 255 rows of six columns, and a string made for every field cost more than reading the file.

// Names may hold colour codes, which take no column, and control bytes, which the door leaves out.
void add_padded(std::string& row, std::string_view text, std::size_t width) {
    row += text;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') ++i;
        else if (is_text_byte(text[i])) ++shown;
    }
    if (shown < width) row.append(width - shown, ' ');
}

// As wide_commas writes it, without making a string for it.
std::size_t add_commas(std::string& row, std::int64_t value) {
    char digits[20];
    std::size_t count = 0;
    auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    const std::size_t before = row.size();
    if (value < 0) row += '-';
    // At most three commas, so that the leading digits of a very wide number stay together.
    const std::size_t commas = std::min<std::size_t>((count - 1) / 3, 3);
    for (std::size_t i = count; i-- > 0;) {
        row += digits[i];
        if (i > 0 && i % 3 == 0 && i / 3 <= commas) row += ',';
    }
    return row.size() - before;
}

void add_number(std::string& row, std::int64_t value, std::size_t width) {
    const std::size_t length = add_commas(row, value);
    if (length < width) row.append(width - length, ' ');
}

// Power is whole after its rounding; a power no 64-bit number holds, or -0, goes the long way.
void add_power(std::string& row, double power, std::size_t width) {
    const double whole = std::isfinite(power) ? round_half_away(power) : 0;
    if (std::fabs(whole) < 9e18 && !(whole == 0 && std::signbit(whole)))
        add_number(row, static_cast<std::int64_t>(whole), width);
    else
        add_padded(row, real_commas(power, 0), width);
}

void add_number_or_dead(std::string& row, std::int64_t value, bool dead) {
    row += "`9\xb3`8";
    if (dead) row += "DEAD         ";
    else add_number(row, value, 13);
}

void realm_row(std::string& row, const ScoreRow& r) {
    row.clear();
    row += r.played_today ? "`%*" : " ";
    row += "`8";
    if (r.number < 9) row += ' ';
    add_commas(row, r.number + 1);
    row += "`9\xb3`%";
    add_padded(row, r.realm_name, 18);
    row += "`9\xb3`0";
    add_padded(row, r.god_name, 15);
    row += "`9\xb3`8";
    add_power(row, r.power, 13);
    add_number_or_dead(row, r.land, r.dead);
    add_number_or_dead(row, r.population, r.dead);
}

}  // namespace

void score_list(Visit& v, bool save_first) {
    screen_header(v, "Player Scores");
    if (!v.dir.exists(kPlayerFile)) {
        show_text(v, "`3");
        show_centred(v, 5, "No Scores as of yet!  No players!");
        more_prompt(v);
        return;
    }
    if (save_first && (!v.player.god_name.empty() || !v.player.realm_name.empty())) save_player(v);

    // Every realm's soldiers away from home first, then one pass over PLAYER.DAT under its lock that
    // refreshes the derived numbers and keeps what the rows show: only the fields the list shows or
    // derives its numbers from are read, and only a realm whose numbers changed is written back.
    static const PlayerFields fields = player_record_layout().select(
        {"user_name", "god_name", "realm_name", "people", "units", "army_size", "gold", "land", "power",
         "defence_rating", "offence_rating", "visited_today", "gift_owned", "siege_index"});
    const AllForcesAway all_away(v);
    const bool today_is_the_stored_day = v.day_name == weekday_name(v.today().weekday);
    std::vector<ScoreRow> rows;
    rows.reserve(static_cast<std::size_t>(kMaxRealms));  // some 26 KiB, and no look at the file for its size
    update_all_players(v, fields, [&](int n, PlayerRecord& r) {
        if (is_free(r)) return false;
        const ForcesAway away = all_away.of(n, r.siege_index);
        const auto land = r.land;
        const double army = r.army_size, offence = r.offence_rating, defence = r.defence_rating, power = r.power;
        if (r.land < 1) r.land = 1;
        recompute_army(r, away.party, away.siege_troops);
        r.power = realm_power(r);
        ScoreRow& row = rows.emplace_back();
        row.number = n;
        row.played_today = r.visited_today == 1 && today_is_the_stored_day;
        row.dead = realm_is_dead(r, away.party);
        row.realm_name = r.realm_name;
        row.god_name = r.god_name;
        row.power = r.power;
        row.land = r.land;
        row.population = realm_population(r, away.party);
        return r.land != land || r.army_size != army || r.offence_rating != offence || r.defence_rating != defence ||
               r.power != power;
    });

    show_line(v);
    // Exactly 80 columns, like every row below: the terminal's own wrap ends each line.
    show_text(v, "`0###`9\xb3`0Kingdom Name      `9\xb3`0Ruler          `9\xb3`0Power        `9\xb3`0Land         `9\xb3`0People       `9");
    const int per_page = list_rows_per_page(v, kRowsTaken, kRowsPerPage);
    int shown = 0;
    std::string text;
    text.reserve(128);
    for (const ScoreRow& row : rows) {
        realm_row(text, row);
        show_text(v, text);
        if (++shown % per_page == 0) more_prompt(v);
    }
    more_prompt(v);
}

}  // namespace vorth
