#pragma once
// A season of simulated play in one game directory: realms founded on the first day, then one
// visit per realm per day in a shuffled order, each new day's first visit running the rollover.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/game_dir.h"

namespace vorth::sim {

struct SeasonOptions {
    std::uint64_t seed = 1;
    int realms = 32;
    int days = 30;
    int keys_per_visit = 120;
    // Called before each day's visits with the day's number: what a test plants in the files.
    std::function<void(const GameDir&, int day)> before_day;
    // Called between two actions of a visit (`action` of them done and checked, the next not yet
    // chosen): what a test plants while someone plays.
    struct Between {
        int day = 0;
        int realm = 0;  // the caller's, as the visit holds it
        int action = 0;
    };
    std::function<void(const GameDir&, const Between&)> between_actions;
};

// Where a run's seconds went: the game's own work (its screens, rules and files), the checks of
// the files and the output after each action, and the callers choosing their keys.
struct SeasonTimes {
    double total = 0;
    double game = 0;
    double checking = 0;
    double choosing = 0;
};

struct SeasonResult {
    bool breach = false;
    std::string report;  // the balance report, or the breach with everything needed to replay it
    std::int64_t visits = 0;
    double visits_per_second = 0;
    std::string chart;  // the season as an SVG picture, when it ended without a breach
    SeasonTimes times;  // apart from the report, which two runs of one seed print alike
};

// Plays the season in `dir`, which must already hold the shipped game files.
SeasonResult play_season(const GameDir& dir, const SeasonOptions& options);

}  // namespace vorth::sim
