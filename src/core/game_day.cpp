#include "core/game_day.h"

#include <vector>

#include "core/calendar.h"
#include "core/end_program.h"
#include "core/news_files.h"
#include "core/player_store.h"
#include "core/siege_store.h"
#include "core/text.h"
#include "core/visit.h"
#include "platform/file_error.h"
#include "platform/staged_changes.h"

namespace vorth {

namespace {

constexpr const char* kShopFile = "SHOP.DAT";
constexpr int kMarketPrices = 8;

std::optional<DayRecord> read_day_file(const Visit& v) {
    auto bytes = v.dir.read_bytes(kDayFile);
    if (!bytes) return std::nullopt;
    return day_record_layout().decode(*bytes);
}

void write_day_file(const Visit& v, const DayRecord& record) {
    v.dir.write_bytes(kDayFile, day_record_layout().encode(record));
}

std::string todays_name(const Visit& v) { return weekday_name(v.today().weekday); }

// The market's prices stay as they are from day to day; the record is read and written back as
// always (a change set leaves out a rewrite that changes nothing), and one draw per price keeps the
// random sequence.
void touch_market(Visit& v) {
    auto bytes = v.dir.read_bytes(kShopFile);
    if (!bytes) return;
    for (int i = 0; i < kMarketPrices; ++i) v.random.below(2);
    v.dir.write_bytes(kShopFile, *bytes);
}

bool all_names_empty(const PlayerRecord& p) {
    return p.user_name.empty() && p.god_name.empty() && p.realm_name.empty();
}

void count_siege_days(Visit& v) {
    if (!combat_file_exists(v)) return;
    const std::int64_t sieges = std::min<std::int64_t>(v.dir.record_count(kCombatFile, kSiegeRecordSize), kMaxRealms);
    static const auto defender = siege_record_layout().select({"defender"});
    std::vector<std::uint8_t> bytes(kSiegeRecordSize);
    for (int r = 0; r < sieges; ++r) {
        // Most records are free: the one field tells, without the whole siege read.
        SiegeRecord seen;
        if (v.dir.read_record(kCombatFile, r, bytes)) siege_record_layout().decode_selected(bytes, defender, seen);
        if (seen.defender < 0) continue;
        update_siege(v, r, [](SiegeRecord& siege) {
            if (siege.defender < 0) return false;
            ++siege.days;
            return true;
        });
    }
}

// One realm's maintenance read, changed and stored as a whole record: for a realm that goes.
void tend_whole_realm(Visit& v, int k) {
    HeldRealm held = hold_player(v, k);
    PlayerRecord& realm = held.record;
    if (all_names_empty(realm)) return;
    // The caller who is entering is neither counted absent nor erased under their own feet.
    const bool caller = k == v.player_number;
    if (v.settings.erase_after_days != 0 && !caller) {
        if (realm.visited_today == 0) ++realm.days_inactive;
        // At or past the limit: a sysop who shortens the period catches the long-absent too.
        if (realm.days_inactive >= v.settings.erase_after_days + 1) {
            erase_player(v, held);
            held = hold_player(v, k);
        }
    }
    const std::int32_t civilians = load_search_party(v, k).civilians;
    realm.visited_today = 0;
    store_player(v, held);
    if (!caller && (std::int64_t{realm.people} + civilians <= 0 || realm.land <= 0) && !is_free(realm))
        erase_player(v, held);
}

// The caller's own day begins at their first visit of the game's day.
void reset_callers_day(Visit& v) {
    PlayerRecord& p = v.player;
    p.land_bought_this_turn = 0;
    p.spells_cast_today = 0;
    p.fights_today = 0;
    p.days_inactive = 0;
    p.dueled_today = 0;
    p.visited_today = 1;
    p.turns_left = static_cast<std::int16_t>(
        std::min<std::int32_t>(std::int32_t{p.turns_left} + v.settings.turns_per_day, v.settings.turns_per_day));
    if (combat_file_exists(v)) {
        update_siege(v, p.siege_index, [&](SiegeRecord& siege) {
            bool mine = false;
            for (int slot = 0; slot < kSiegeSlots; ++slot) {
                if (siege.participant[slot] != v.player_number) continue;
                siege.daily_mark[slot].clear();
                siege.acted[slot] = 0;
                mine = true;
            }
            return mine;
        });
        update_siege(v, p.besieged_by, [&](SiegeRecord& siege) {
            if (siege.defender != v.player_number) return false;
            siege.daily_mark[kSiegeSides - 1].clear();
            return true;
        });
    }
    save_player(v);
}

}  // namespace

const RecordLayout<DayRecord>& day_record_layout() {
    using D = DayRecord;
    static const RecordLayout<DayRecord> layout{"DayRecord", kDayRecordSize, {
        field<&D::last_day_name>("last_day_name", 0, Wire::ShortString),
        field<&D::days_running>("days_running", 256, Wire::I32),
        field<&D::start_date>("start_date", 260, Wire::ShortString),
    }};
    return layout;
}

void load_settings(Visit& v) {
    auto bytes = v.dir.read_bytes(kGameSettingsFile);
    if (!bytes) throw FatalFileError(kGameSettingsFile, "open", ENOENT);
    v.settings = game_settings_layout().decode(*bytes);
}

DayCheck check_day(Visit& v) {
    DayCheck day;
    const std::string today = todays_name(v);
    if (auto stored = read_day_file(v)) {
        day.record = *stored;
        day.new_day = stored->last_day_name != today;
    } else {
        // The first caller of a new game: under the guard, so two first callers make one calendar.
        GuardLock lock = v.dir.guard(Guard::DayRollover);
        if (auto raced = read_day_file(v)) {
            day.record = *raced;
            day.new_day = raced->last_day_name != today;
        } else {
            day.record = DayRecord{today, 0, ""};
            day.new_day = true;
            write_day_file(v, day.record);
        }
    }
    day.seen = day.record;
    return day;
}

void count_new_day(Visit& v, DayCheck& day) {
    if (day.record.last_day_name != todays_name(v) && !v.new_game) ++day.record.days_running;
}

void record_start_date(Visit& v, DayCheck& day) {
    GuardLock lock = v.dir.guard(Guard::DayRollover);
    DayRecord stored = read_day_file(v).value_or(day.record);
    if (stored.start_date.empty()) {
        stored.start_date = long_date(v.today());
        write_day_file(v, stored);
    }
    day.record.start_date = stored.start_date;
}

// Inside the day's change set, which holds PLAYER.DAT locked whole from its first read and keeps
// only what changes in memory: each realm is a read and a write of its bytes there, and the
// journal then carries only the bytes that changed. A realm that stays has only its day's fields changed, on the bytes as
// storing the whole record would have left them; a realm that goes is tended as a whole record,
// since its erasure reaches other realms, the sieges and its files.
void daily_maintenance(Visit& v) {
    const auto& layout = player_record_layout();
    static const PlayerFields looked_at =
        layout.select({"user_name", "god_name", "realm_name", "people", "land", "days_inactive", "visited_today"});
    static const PlayerFields changed = layout.select({"days_inactive", "visited_today"});
    const std::int64_t count = std::min<std::int64_t>(player_count(v.dir), kMaxRealms);
    const std::vector<bool> away = parties_out(v, static_cast<std::size_t>(count));
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    for (int k = 0; k < count; ++k) {
        if (!v.dir.read_record(kPlayerFile, k, bytes))
            throw FatalFileError(kPlayerFile, "read record " + std::to_string(k) + " of", 0);
        PlayerRecord realm;
        layout.decode_selected(bytes, looked_at, realm);
        if (all_names_empty(realm)) continue;
        const bool caller = k == v.player_number;
        if (v.settings.erase_after_days != 0 && !caller) {
            if (realm.visited_today == 0) ++realm.days_inactive;
            if (realm.days_inactive >= v.settings.erase_after_days + 1) {
                tend_whole_realm(v, k);
                continue;
            }
        }
        const std::int32_t civilians = away[static_cast<std::size_t>(k)] ? load_search_party(v, k).civilians : 0;
        if (!caller && (std::int64_t{realm.people} + civilians <= 0 || realm.land <= 0) && !is_free(realm)) {
            tend_whole_realm(v, k);
            continue;
        }
        realm.visited_today = 0;
        layout.normalize(bytes);
        layout.encode_selected(realm, changed, bytes);
        v.dir.write_record(kPlayerFile, k, bytes);
    }
    if (v.player_number >= 0) v.player_held = hold_player(v, v.player_number);
    count_siege_days(v);
}

namespace {

// The new day, all of it or none of it as far as any other node can tell: the market, the
// caller's realm, every realm's maintenance, the sieges' day, the news files, the caller's own
// first visit of the day and TIME.DAT are one change set. A node killed anywhere before the commit
// leaves yesterday whole, to be rolled over once by the next caller; one killed after it leaves a
// journal that the next node to touch the directory finishes before it reads anything.
void begin_new_day(Visit& v, DayCheck& day) {
    DayRecord next = day.record;
    if (v.new_game && next.start_date.empty()) next.start_date = long_date(v.today());
    StagedChanges changes(v.dir);
    touch_market(v);
    // PLAYER.DAT before COMBAT.DAT, the order every node locks them in. A rollover from a timed
    // event has no caller and no realm of its own to save.
    if (v.player_number >= 0) save_player(v);
    const std::string today = todays_name(v);
    if (day.seen.last_day_name != today) {
        daily_maintenance(v);
        next.last_day_name = today;
        next.days_running = day.seen.days_running + 1;
    }
    rotate_news_files(v);
    if (!is_free(v.player)) reset_callers_day(v);
    // Last, so that even a node that reads TIME.DAT while the journal is being carried out finds
    // the rest of the new day in place when it sees the day's name.
    write_day_file(v, next);
    changes.commit();
    day.record = next;
}

}  // namespace

UnattendedRollover roll_over_without_caller(Visit& v) {
    const auto stored = read_day_file(v);
    // No calendar or no realms yet: the first caller starts the game, and its first day with it.
    if (!stored || !v.dir.exists(kPlayerFile)) return UnattendedRollover::NoGame;
    const std::string today = todays_name(v);
    if (stored->last_day_name == today) return UnattendedRollover::NotDue;
    load_settings(v);
    v.player_number = -1;
    v.new_game = false;
    GuardLock lock = v.dir.guard(Guard::DayRollover);
    DayCheck day;
    day.seen = read_day_file(v).value_or(*stored);
    // A caller's node (or another event) may have rolled it over while this one waited for the guard.
    if (day.seen.last_day_name == today) return UnattendedRollover::NotDue;
    day.record = day.seen;
    begin_new_day(v, day);
    return UnattendedRollover::RolledOver;
}

void roll_over_day(Visit& v, DayCheck& day) {
    bool first_visit_today = v.player.visited_today == 0 || v.new_player || v.new_game;
    if (day.new_day) {
        GuardLock lock = v.dir.guard(Guard::DayRollover);
        DayRecord now = read_day_file(v).value_or(day.seen);
        if (now.last_day_name != day.seen.last_day_name || now.days_running != day.seen.days_running) {
            // Another node rolled the day over while this caller was at the title screen: its
            // maintenance changed this realm on disk, so take that copy.
            day.record = now;
            v.player_held = hold_player(v, v.player_number);
            first_visit_today = v.player.visited_today == 0 || v.new_player || v.new_game;
        } else {
            begin_new_day(v, day);
            first_visit_today = false;  // begun with the new day
        }
    }
    if (is_free(v.player)) {
        // Erased by a rollover on another node: there is no realm left to enter today.
        show_line(v);
        show_line(v, "`%Your realm has passed from the world.  Come back to found a new one.");
        more_prompt(v);
        v.new_player = true;
        end_program(v);
    }
    if (first_visit_today) reset_callers_day(v);
}

}  // namespace vorth
