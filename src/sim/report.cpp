/*
 * Turns the facts of a finished season into two strings: a plain-text balance report and an SVG
 * chart. Both functions only read the facts and build their result by appending formatted pieces
 * in order, so they share no state and can be called in either order. Grouping goes through
 * ordered maps and ties keep their input order, which makes equal facts give equal output.
 */
#include "sim/report.h"

#include <algorithm>
#include <cstdio>

namespace vorth::sim {

namespace {

// Anything past 255 characters is cut off, so text of open length, such as a chart line's points,
// is joined outside this helper. The values go to snprintf as they are: each must match its
// pattern, hence the casts to long long at the calls.
std::string format(const char* pattern, auto... values) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, values...);
    return buf;
}

std::string signed_amount(double x) { return format("%+.1f", x); }

// The changes an action made per use, leaving out what it never changed.
std::string changes(const Holdings& sum, std::int64_t uses) {
    // Needs at least one use, as each sum is divided by it: a sum of -10 over 4 uses shows as
    // -2.5. The test is on the sum, so gains and losses that cancel out are left out too.
    std::string text;
    for (std::size_t i = 0; i < sum.v.size(); ++i)
        if (sum.v[i] != 0)
            text += std::string(text.empty() ? "" : " ") + kHoldingNames[i] + " " +
                    signed_amount(static_cast<double>(sum.v[i]) / static_cast<double>(uses));
    return text.empty() ? "nothing" : text;
}

// Works character by character, so the ampersands it adds are not escaped again. Quotes pass
// unchanged: the result fits between tags, not inside an attribute.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string balance_report(const SeasonFacts& f) {
    std::vector<RealmLine> realms = f.realms;
    // Sorts a copy, strongest first. Realms of equal power keep the order they came in.
    std::stable_sort(realms.begin(), realms.end(), [](const RealmLine& a, const RealmLine& b) { return a.power > b.power; });
    double total = 0;
    for (const auto& r : realms) total += r.power;
    // Gives 0 when no realm has any power, instead of dividing by zero. A realm with 30 of a total
    // of 120 gets 25.0.
    auto percent = [&](double part) { return total > 0 ? 100.0 * part / total : 0.0; };

    std::string text = "Season of " + std::to_string(f.days) + " days, seed " + std::to_string(f.seed) + ": " +
                       std::to_string(realms.size()) + " realms standing of " + std::to_string(f.callers) + " callers\n";
    // Spaced by hand to match the field widths of the row pattern below; change the two together.
    text += "Deity       Strategy      Power  Share     Land        Gold    People\n";
    for (const auto& r : realms)
        text += format("%-11s %-9s %9.0f %5.1f%% %8lld %11lld %9lld\n", r.deity.c_str(), r.strategy.c_str(), r.power,
                       percent(r.power), static_cast<long long>(r.land), static_cast<long long>(r.gold),
                       static_cast<long long>(r.people));

    struct Sum {
        double power = 0, land = 0, gold = 0, people = 0;
        int realms = 0;
    };
    std::map<std::string, Sum> by_strategy;
    for (const auto& r : realms) {
        // An entry is made only when a realm is counted into it, so the divisions by s.realms
        // below never meet a zero. A strategy with no realm standing gets no row.
        Sum& s = by_strategy[r.strategy];
        s.power += r.power;
        s.land += static_cast<double>(r.land);
        s.gold += static_cast<double>(r.gold);
        s.people += static_cast<double>(r.people);
        ++s.realms;
    }
    text += "\nStrategy  Realms  Share  Mean power  Mean land  Mean gold  Mean people\n";
    for (const auto& [name, s] : by_strategy)
        text += format("%-9s %6d %5.1f%% %11.0f %10.0f %10.0f %12.0f\n", name.c_str(), s.realms, percent(s.power),
                       s.power / s.realms, s.land / s.realms, s.gold / s.realms, s.people / s.realms);
    // With no realms the searches below would return end(), which must not be dereferenced.
    if (!by_strategy.empty()) {
        auto mean = [](const Sum& s) { return s.power / s.realms; };
        // Ranks by mean power a realm, not by the total, so a strategy gains nothing from having
        // more realms. On a tie the first name in map order wins, here and for the poorest.
        const auto richest = std::max_element(by_strategy.begin(), by_strategy.end(),
                                              [&](const auto& a, const auto& b) { return mean(a.second) < mean(b.second); });
        const auto poorest = std::min_element(by_strategy.begin(), by_strategy.end(),
                                              [&](const auto& a, const auto& b) { return mean(a.second) < mean(b.second); });
        text += "Richest strategy: " + richest->first + format(" (%.0f power a realm)", mean(richest->second)) +
                "; poorest: " + poorest->first + format(" (%.0f)", mean(poorest->second)) + ".\n";
    }

    std::vector<std::pair<double, std::string>> by_deity;
    // Filled from the sorted list, so the strongest comes first. There is one entry a realm: two
    // realms of the same deity would be listed separately.
    for (const auto& r : realms) by_deity.emplace_back(r.power, r.deity);
    text += "\nShare of the power by deity:";
    // The length of the heading just written, where the first item will start.
    int column = 28;
    for (const auto& [power, deity] : by_deity) {
        const std::string item = " " + deity + format(" %.1f%%", percent(power));
        // Wraps before an item that would pass column 79: at column 70 a 10-character item makes
        // 80, so it moves to a new line and leaves the column at 11.
        if (column + item.size() > 79) {
            text += "\n ";
            column = 1;
        }
        text += item;
        column += static_cast<int>(item.size());
    }
    text += "\n";
    // A negative day means no fall; day 0 is a real day.
    if (f.first_fall < 0) text += "No realm fell.\n";
    else text += "The first realm fell on day " + std::to_string(f.first_fall) + ".\n";

    if (!f.actions.empty()) {
        text += "\nActions of the planned callers: uses, then per use the change to the caller / to the other realm\n";
        for (const auto& [name, s] : f.actions) {
            text += format("  %-44s %6lld  ", name.substr(0, 44).c_str(), static_cast<long long>(s.uses));
            text += changes(s.own, s.uses) + " / " + changes(s.target, s.uses) + "\n";
        }
    }
    if (!f.battles_won_by_deity.empty()) {
        text += "Battles won by deity:";
        for (const auto& [deity, wins] : f.battles_won_by_deity) text += " " + deity + " " + std::to_string(wins);
        text += "\n";
    }
    if (f.hung_up > 0)
        text += format("%lld visits ended with the caller hanging up on a screen that ran on without asking a key\n"
                       "(a battle of two huge armies takes a round for every few soldiers).\n",
                       static_cast<long long>(f.hung_up));
    // Holds because play() returns early with its own breach text, and asks for this report only
    // after every day has passed its checks.
    text += format("%lld visits, no breach.\n", static_cast<long long>(f.visits));
    return text;
}

std::string season_chart(const SeasonFacts& f) {
    static const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b", "#17becf"};
    // Line plot above, bars below, with the legend in the space right of plot_right. SVG's y grows
    // downward, so a larger value needs a smaller y.
    const int width = 800, plot_left = 70, plot_right = 640, top = 40, plot_bottom = 330;
    const int bars_top = 400, bars_bottom = 560, height = 620;
    std::string svg = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                             "font-family=\"sans-serif\" font-size=\"12\">\n", width, height);
    svg += format("<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", width, height);
    svg += format("<text x=\"%d\" y=\"22\" font-size=\"15\">Mean power a realm by strategy, %d days (seed %llu)</text>\n",
                  plot_left, f.days, static_cast<unsigned long long>(f.seed));
    // Starting both at 1 keeps the scales below from dividing by zero when there is no series or
    // all power is 0.
    double most = 1;
    std::size_t days = 1;
    for (const auto& [name, series] : f.power_by_day) {
        for (const double p : series) most = std::max(most, p);
        days = std::max(days, series.size());
    }
    // Spreads the days over the full width: with 11 points, day 5 lands at 70 + 5 * 570 / 10 =
    // 355. A lone day sits on the left axis.
    auto x_of = [&](std::size_t day) {
        return plot_left + (days > 1 ? static_cast<double>(day) * (plot_right - plot_left) / static_cast<double>(days - 1) : 0.0);
    };
    auto y_of = [&](double p) { return plot_bottom - p * (plot_bottom - top) / most; };
    svg += format("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", plot_left, plot_bottom, plot_right,
                  plot_bottom);
    svg += format("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n", plot_left, top, plot_left, plot_bottom);
    for (int tick = 0; tick <= 4; ++tick) {
        const double p = most * tick / 4;
        svg += format("<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%.0f</text>\n", plot_left - 6, y_of(p) + 4, p);
    }
    svg += format("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">day</text>\n", (plot_left + plot_right) / 2, plot_bottom + 32);
    // Thins the labels on long seasons: 31 points give a step of 3, so 0, 3 and on to 30. The
    // minimum of 1 keeps the loop moving when there are fewer than 10.
    for (std::size_t day = 0; day < days; day += std::max<std::size_t>(1, days / 10))
        svg += format("<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%zu</text>\n", x_of(day), plot_bottom + 16, day);
    std::size_t colour = 0;
    for (const auto& [name, series] : f.power_by_day) {
        // The counter picks the colour and also the legend row. Colours repeat from the eighth
        // series on, while the rows keep going down.
        const char* c = kColours[colour % std::size(kColours)];
        std::string points;
        for (std::size_t day = 0; day < series.size(); ++day)
            points += format("%s%.1f,%.1f", day ? " " : "", x_of(day), y_of(series[day]));
        svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(c) + "\" points=\"" + points + "\"/>\n";
        const int legend_y = top + 10 + static_cast<int>(colour) * 18;
        svg += format("<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"12\" fill=\"%s\"/>\n", plot_right + 20, legend_y - 10, c);
        svg += format("<text x=\"%d\" y=\"%d\">", plot_right + 38, legend_y) + escaped(name) + "</text>\n";
        ++colour;
    }

    svg += format("<text x=\"%d\" y=\"%d\" font-size=\"15\">Battles won by deity</text>\n", plot_left, bars_top - 14);
    // The slot width below divides by the number of deities, so an empty map must be handled here.
    if (f.battles_won_by_deity.empty()) {
        svg += format("<text x=\"%d\" y=\"%d\">No battle was won.</text>\n", plot_left, bars_top + 20);
    } else {
        int most_wins = 1;
        for (const auto& [deity, wins] : f.battles_won_by_deity) most_wins = std::max(most_wins, wins);
        // Shares 710 units among the deities: ten of them get 71 each, with a bar 67 wide and a
        // gap of 2 on either side.
        const double slot = static_cast<double>(width - plot_left - 20) / static_cast<double>(f.battles_won_by_deity.size());
        std::size_t i = 0;
        for (const auto& [deity, wins] : f.battles_won_by_deity) {
            // The highest count fills all 160 units; 3 wins against a best of 6 make a bar 80
            // high. A rect is placed by its top edge, hence bars_bottom - h.
            const double h = static_cast<double>(wins) * (bars_bottom - bars_top) / most_wins;
            const double x = plot_left + static_cast<double>(i) * slot;
            svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#4c72b0\"/>\n", x + 2,
                          bars_bottom - h, slot - 4, h);
            svg += format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n", x + slot / 2, bars_bottom - h - 4, wins);
            // Names alternate between two rows, so that even 23 of them keep clear of each other.
            svg += format("<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\" font-size=\"11\">", x + slot / 2,
                          bars_bottom + 14 + static_cast<int>(i % 2) * 14) +
                   escaped(deity) + "</text>\n";
            ++i;
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace vorth::sim
