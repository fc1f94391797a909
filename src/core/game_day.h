#pragma once
// The game's calendar (TIME.DAT) and the day's rollover. Days pass only when callers come: the
// first caller after the weekday name changed runs the rollover for every realm.
#include <cstdint>
#include <string>

#include "core/record_layout.h"

namespace vorth {

struct Visit;

inline constexpr std::size_t kDayRecordSize = 516;
inline constexpr const char* kDayFile = "TIME.DAT";

struct DayRecord {
    std::string last_day_name;   // weekday name of the last rollover
    std::int32_t days_running = 0;
    std::string start_date;      // "March 5, 1996"; empty until the first realm exists
};

const RecordLayout<DayRecord>& day_record_layout();

// What check_day found, carried to the rollover.
struct DayCheck {
    DayRecord record;          // as held in memory (the title screen shows its day count)
    DayRecord seen;            // as it was on disk when checked
    bool new_day = false;
};

// Reads GAME.DAT into v.settings.
void load_settings(Visit& v);
DayCheck check_day(Visit& v);
// The day count the title screen shows: one more when a new day is about to begin.
void count_new_day(Visit& v, DayCheck& day);
void roll_over_day(Visit& v, DayCheck& day);
// Sets the game's first day if it has none yet.
void record_start_date(Visit& v, DayCheck& day);

// The rollover a BBS's timed event runs (vorthelion --maintenance), with no caller: under the same
// guard and re-check of TIME.DAT as a caller's rollover, so it never rolls a day over twice.
enum class UnattendedRollover { NoGame, NotDue, RolledOver };
UnattendedRollover roll_over_without_caller(Visit& v);

// The maintenance of every realm at a rollover, made inside the day's change set (a staged
// directory holds PLAYER.DAT locked whole from its first read, and each realm's read and write
// there are one locked change).
void daily_maintenance(Visit& v);

}  // namespace vorth
