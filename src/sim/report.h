#pragma once
// The balance report of a season: who ended with what, by deity and by strategy, what each kind of
// action was used for and what it brought, and a chart of the season as an SVG picture.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/tally.h"

namespace vorth::sim {

struct RealmLine {
    std::string strategy;
    std::string deity;
    double power = 0;
    std::int64_t land = 0, gold = 0, people = 0;
};

struct SeasonFacts {
    std::uint64_t seed = 0;
    int days = 0;
    int callers = 0;
    std::vector<RealmLine> realms;  // as the season ended
    // Each strategy's mean power a realm at the end of each day, day 0 (the founding) first.
    std::map<std::string, std::vector<double>> power_by_day;
    std::map<std::string, int> battles_won_by_deity;
    std::map<std::string, ActionStats> actions;
    int first_fall = -1;
    std::int64_t visits = 0;
    std::int64_t hung_up = 0;  // visits the caller left, shown too much without being asked a thing
};

std::string balance_report(const SeasonFacts& facts);
// Score over the days per strategy, and battles won by deity; plain SVG, the same bytes for the
// same facts.
std::string season_chart(const SeasonFacts& facts);

}  // namespace vorth::sim
