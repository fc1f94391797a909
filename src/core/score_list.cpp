#include "core/score_list.h"

#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/number_text.h"
#include "core/player_store.h"
#include "core/realm_view.h"
#include "core/siege_store.h"
#include "core/text.h"
#include "core/visit.h"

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

void add_number_or_dead(std::string& row, std::int64_t value, bool dead) {
    row += "`9\xb3`8";
    row += pad_visible(dead ? std::string("DEAD") : wide_commas(value), 13);
}

std::string realm_row(const ScoreRow& r) {
    std::string row;
    row.reserve(128);
    row += r.played_today ? "`%*" : " ";
    row += "`8";
    if (r.number < 9) row += ' ';
    row += std::to_string(r.number + 1);
    row += "`9\xb3`%";
    row += pad_visible(r.realm_name, 18);
    row += "`9\xb3`0";
    row += pad_visible(r.god_name, 15);
    row += "`9\xb3`8";
    row += pad_visible(real_commas(r.power, 0), 13);
    add_number_or_dead(row, r.land, r.dead);
    add_number_or_dead(row, r.population, r.dead);
    return row;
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
    rows.reserve(static_cast<std::size_t>(player_count(v.dir)));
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
    for (const ScoreRow& row : rows) {
        show_text(v, realm_row(row));
        if (++shown % per_page == 0) more_prompt(v);
    }
    more_prompt(v);
}

}  // namespace vorth
