#include "sim/season.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <vector>

#include "core/deities.h"
#include "core/game_day.h"
#include "core/player_record.h"
#include "core/visit.h"
#include "door/door.h"
#include "game/startup.h"
#include "platform/clock.h"
#include "sim/file_checks.h"
#include "sim/invariants.h"
#include "sim/policy.h"
#include "sim/report.h"
#include "sim/sim_line.h"
#include "sim/tally.h"

namespace vorth::sim {

namespace {

// The season starts on a Tuesday; each day is the next calendar day, so each has a new weekday name.
CalendarDate season_date(int day) {
    using namespace std::chrono;
    const sys_days start = sys_days(year{2026} / December / 22);
    const sys_days date = start + days{day};
    const year_month_day ymd(date);
    const weekday wd(date);
    return CalendarDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(wd.c_encoding()), 12, 0, 0};
}

// Names that sound like names and never repeat: two syllables and the realm's letters.
std::string made_name(std::mt19937_64& random, int n, std::size_t longest) {
    static const char* const kSyllables[] = {"Ar", "Bel", "Cor", "Dra", "El", "Fen", "Gal", "Hal", "Ith", "Jor",
                                             "Kel", "Lor", "Mor", "Nal", "Or", "Pel", "Quin", "Ras", "Sol", "Tor"};
    std::string name = std::string(kSyllables[random() % 20]) + kSyllables[random() % 20];
    std::string tag;
    for (int k = n + 1; k > 0; k /= 26) tag.insert(tag.begin(), static_cast<char>('a' + (k - 1) % 26));
    name += " " + tag;
    if (name.size() > longest) name.resize(longest);
    return name;
}

std::string shown_keys(const std::string& keys) {
    std::string text;
    for (const char c : keys) {
        if (c == '\r') text += "<CR>";
        else if (c == '\x1b') text += "<ESC>";
        else if (static_cast<unsigned char>(c) < 32) text += "<" + std::to_string(static_cast<unsigned char>(c)) + ">";
        else text += c;
    }
    return text;
}

std::int32_t days_running(const GameDir& dir) {
    const auto bytes = dir.read_bytes(kDayFile);
    if (!bytes) return 0;
    return day_record_layout().decode(*bytes).days_running;
}

// Adds the time it lives to a tally, so a run can say where its time went.
class Stopwatch {
public:
    explicit Stopwatch(double& seconds) : seconds_(seconds) {}
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;
    ~Stopwatch() { seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count(); }

private:
    double& seconds_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

struct Caller {
    std::string first;
    std::string last;
    bool ansi = true;
    std::string strategy;
    Founder founder;
};

// The first broken promise of a visit, as found after one of its actions.
struct Breach {
    std::vector<std::string> faults;
    int action = 0;
    std::string keys;  // typed up to the action
    std::vector<std::uint8_t> before, after;
    std::vector<int> changed;
};

struct VisitOutcome {
    std::vector<std::string> faults;
    std::string keys;
};

class Season {
public:
    Season(const GameDir& dir, const SeasonOptions& options) : dir_(dir), options_(options), random_(options.seed) {}

    SeasonResult play() {
        make_callers();
        const auto started = std::chrono::steady_clock::now();
        for (int day = 0; day <= options_.days; ++day) {
            if (options_.before_day) options_.before_day(dir_, day);
            // The files as the night left them, before anyone calls: the game reading a record
            // back repairs some faults (a negative store reads as none), hiding who made them.
            if (auto faults = check_files(); !faults.empty()) {
                fail(day, -1, faults, "", {}, {});
                return breach_;
            }
            {
                const Stopwatch watch(times_.checking);
                if (auto faults = check_mailboxes(dir_); !faults.empty()) {
                    fail(day, -1, faults, "", {}, {});
                    return breach_;
                }
            }
            clock_.set_date(season_date(day));
            std::vector<int> order(callers_.size());
            std::iota(order.begin(), order.end(), 0);
            if (day > 0) std::shuffle(order.begin(), order.end(), random_);
            const std::int32_t running_before = days_running(dir_);
            entered_today_ = false;
            news_before_ = read_news(dir_);
            for (const int who : order)
                if (!visit(day, who)) return breach_;
            record_day();
            const std::int32_t running_after = days_running(dir_);
            // A day nobody got into the game has no rollover; one that somebody did has exactly one.
            const int expected = entered_today_ ? 1 : 0;
            if (day > 0 && running_after != running_before + expected) {
                fail(day, -1, {"the day counted " + std::to_string(running_after - running_before) +
                                " rollovers, not one"}, "", {}, {});
                return breach_;
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        SeasonResult result;
        result.visits = visits_;
        result.report = report(seconds);
        result.times = times_;
        result.times.total = seconds;
        result.times.game -= times_.choosing;  // the callers choose while the game waits for keys
        return result;
    }

private:
    // Every record and mailbox read afresh, whatever the log heard.
    std::vector<std::string> check_files() {
        const Stopwatch watch(times_.checking);
        changes_.clear();
        return files_.check(dir_);
    }

    // As the check after the day's last visit read them.
    int living_realms() const {
        return static_cast<int>(std::count_if(files_.players().begin(), files_.players().end(),
                                              [](const PlayerRecord& p) { return !is_free(p); }));
    }

    void make_callers() {
        std::vector<int> deities(kDeities);
        std::iota(deities.begin(), deities.end(), 1);
        std::shuffle(deities.begin(), deities.end(), random_);
        for (int n = 0; n < options_.realms; ++n) {
            Caller c;
            c.first = "Sim";
            c.last = "Caller" + std::to_string(n + 1);
            c.ansi = random_() % 4 != 0;
            c.strategy = kStrategies[static_cast<std::size_t>(n) % std::size(kStrategies)];
            c.founder.god_name = made_name(random_, n, 15);
            c.founder.realm_name = made_name(random_, n + options_.realms, 18);
            c.founder.deity = std::string(deity_name(deities[static_cast<std::size_t>(n % kDeities)]));
            c.founder.goddess = random_() % 2 == 0;
            c.founder.ansi = c.ansi;
            callers_.push_back(std::move(c));
        }
    }

    bool visit(int day, int who) {
        const Caller& caller = callers_[static_cast<std::size_t>(who)];
        const std::int32_t running_before = days_running(dir_);
        // A planned caller without a realm (none free on its first day, or its realm fell) founds
        // one; a random caller types at creation's prompts what it types anywhere.
        const std::string user = caller.first + " " + caller.last;
        const bool founding =
            day == 0 || (caller.strategy != "random" &&
                         std::none_of(files_.players().begin(), files_.players().end(),
                                      [&](const PlayerRecord& p) { return !is_free(p) && p.user_name == user; }));
        Founder founding_as = caller.founder;
        if (founding) {
            for (int d = 1; d <= kDeities; ++d)
                if (deity_name(d) != founding_as.deity) founding_as.other_deities.emplace_back(deity_name(d));
            std::shuffle(founding_as.other_deities.begin(), founding_as.other_deities.end(), random_);
        }
        SimLine line;
        // Room for most of a visit's screens at once: a battle's run to thousands of bytes a round.
        line.output.reserve(std::size_t{1} << 18);
        FounderPolicy founder(founding_as);
        RandomPolicy random_policy(random_, caller.ansi, options_.keys_per_visit);
        StrategyPolicy strategy_policy(random_, caller.ansi, 4 * options_.keys_per_visit, caller.strategy,
                                       std::min(options_.realms, kDeities));
        if (founding) line.next_keys = [&](std::string_view out, std::string_view screen) { return founder.next(out, screen); };
        else if (caller.strategy == "random")
            line.next_keys = [&](std::string_view out, std::string_view screen) { return random_policy.next(out, screen); };
        ActionWatch watch;
        std::vector<std::string> moved_wrong;  // what the watched actions broke
        const PlayerRecord* held = nullptr;     // the caller's realm as the visit holds it
        int picks = 0;
        if (!founding && caller.strategy != "random")
            line.next_keys = [&](std::string_view out, std::string_view screen) {
                std::optional<std::string> keys = strategy_policy.next(out, screen);
                std::optional<Action> started = strategy_policy.take_action();
                if (held && watch.open() && (started || strategy_policy.at_main_menu() || !keys))
                    for (auto& f : watch.finish(*held, dir_, out)) moved_wrong.push_back(std::move(f));
                if (held && started) watch.start(*started, *held, dir_, out.size());
                if (strategy_policy.picks_made() != picks) {
                    picks = strategy_policy.picks_made();
                    watch.retarget(strategy_policy.last_pick(), dir_);
                }
                return keys;
            };
        // Every wait for a key ends an action (a key, or a prompt's answer, and all the game did
        // with it): the game holds no lock while it waits, so its files are whole, and what the
        // action changed is checked. The first breach hangs the caller up.
        const Door* door_seen = nullptr;
        const Visit* visit_seen = nullptr;
        OutputCheck output_check;
        int actions = 0;
        std::optional<Breach> breach;
        auto stop = [&](std::vector<std::string> faults) {
            breach = Breach{std::move(faults), actions, line.keys, files_.player_bytes_before(), files_.player_bytes(),
                            files_.players_changed()};
        };
        line.next_keys = [&, play = std::move(line.next_keys)](std::string_view out,
                                                               std::string_view screen) -> std::optional<std::string> {
            if (breach) return std::nullopt;
            {
                const Stopwatch checking(times_.checking);
                std::vector<std::string> faults = output_check.more(out, door_seen->ansi());
                if (auto unshown = check_wait(screen, door_seen->unsent_bytes())) faults.push_back(*unshown);
                if (!changes_.empty())
                    for (auto& f : files_.check_changes(dir_, changes_)) faults.push_back(std::move(f));
                if (!faults.empty()) {
                    stop(std::move(faults));
                    return std::nullopt;
                }
            }
            if (options_.between_actions) options_.between_actions(dir_, {day, visit_seen->player_number, actions});
            ++actions;
            std::optional<std::string> keys;
            {
                const Stopwatch choosing(times_.choosing);
                keys = play(out, screen);
            }
            // What the caller's last action moved wrong, found as the next began.
            if (!moved_wrong.empty()) {
                stop(std::exchange(moved_wrong, {}));
                return std::nullopt;
            }
            return keys;
        };
        Door door(std::make_unique<SimConnection>(line), clock_, DoorSettings{}, dir_);
        door_seen = &door;
        door.set_program_name(kProgramName);
        door.set_caller(caller.first, caller.last);
        Visit v(door, dir_, clock_);
        visit_seen = &v;
        held = &v.player;
        v.battle_pace_ms = 0;
        v.random.seed(random_());
        std::vector<std::string> faults;
        VisitEnd end;
        const int standing_before = living_realms();
        const auto started = std::chrono::steady_clock::now();
        const double checked_before = times_.checking;  // the checks after each action run inside the visit
        try {
            end = run_visit(v);
        } catch (const std::exception& e) {
            faults.push_back(std::string("an exception left the visit: ") + e.what());
        }
        times_.game += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() -
                       (times_.checking - checked_before);
        ++visits_;
        if (line.hung_up) ++hung_up_;
        if (breach) {
            fail(day, v.player_number, breach->faults, breach->keys, breach->before, breach->after, breach->action,
                 breach->changed);
            return false;
        }
        if (watch.open())
            for (auto& f : watch.finish(v.player, dir_, line.output)) moved_wrong.push_back(std::move(f));
        for (const auto& [name, stats] : watch.tally) {
            ActionStats& all = actions_[name];
            all.uses += stats.uses;
            all.own += stats.own;
            all.target += stats.target;
        }
        if (watch.battles_won > 0) battles_won_[std::string(deity_name(v.player.deity))] += watch.battles_won;
        for (auto& f : moved_wrong) faults.push_back(std::move(f));
        if (line.output.find("Main Menu") != std::string::npos) entered_today_ = true;
        // To watch the callers play: VORTHSIM_SHOW=1 sends every visit's screens to stderr.
        if (std::getenv("VORTHSIM_SHOW")) {
            std::fprintf(stderr, "=== day %d, caller %d\n", day, who + 1);
            std::fwrite(line.output.data(), 1, line.output.size(), stderr);
            std::fprintf(stderr, "\n=== keys: %s\n", shown_keys(line.keys).c_str());
        }
        if (end.fatal) faults.push_back("a game file failed: " + *end.fatal);
        if (!v.exit_handler_ran) faults.push_back("the exit handler did not run");
        if (line.runaway) faults.push_back("the visit kept reading keys and never ended");
        {
            // What the visit's end wrote after its last wait, and the output's last bytes.
            const Stopwatch watch(times_.checking);
            for (auto& f : output_check.finish(line.output, door.ansi())) faults.push_back(std::move(f));
            files_.notice_unheard(dir_, changes_);
            for (auto& f : files_.check_changes(dir_, changes_)) faults.push_back(std::move(f));
            if (auto left = check_scratch(changes_)) faults.push_back(*left);
        }
        if (first_fall_ < 0 && living_realms() < standing_before) first_fall_ = day;
        const std::int32_t running_after = days_running(dir_);
        if (day > 0 && running_after == running_before + 1)
            for (auto& f : check_news_rotated(news_before_, dir_)) faults.push_back(std::move(f));
        if (day > 0 && running_after - running_before > 1) faults.push_back("one visit rolled the day over twice");
        if (!faults.empty()) {
            // Before: the records as the check after the visit's last action read them.
            fail(day, v.player_number, faults, line.keys, files_.player_bytes_before(), files_.player_bytes(), -1,
                 files_.players_changed());
            return false;
        }
        return true;
    }

    // `action`: the visit's action after which the breach was found, -1 at the visit's end.
    // `before` is the realms as the check before read them, `changed` the records that moved since.
    void fail(int day, int realm, const std::vector<std::string>& faults, const std::string& keys,
              const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int action = -1,
              const std::vector<int>& changed = {}) {
        std::string text = "BREACH seed " + std::to_string(options_.seed) + ", day " + std::to_string(day);
        if (realm >= 0) text += ", realm " + std::to_string(realm);
        text += action >= 0 ? ", after action " + std::to_string(action) + " of the visit\n" : ", at the visit's end\n";
        for (const auto& f : faults) text += "  " + f + "\n";
        if (!keys.empty()) text += "keys of the visit: " + shown_keys(keys) + "\n";
        if (realm >= 0 && !before.empty()) {
            const char* since = action >= 0 ? "changed by that action:\n" : "changed since the last check:\n";
            text += "realm " + std::to_string(realm) + " before:\n" + describe_player(before, realm);
            text += since + player_changes(before, after, realm);
            for (const int other : changed)
                if (other != realm)
                    text += "realm " + std::to_string(other) + " before:\n" + describe_player(before, other) + since +
                            player_changes(before, after, other);
        }
        breach_.breach = true;
        breach_.report = text;
        breach_.visits = visits_;
    }

    std::string strategy_of(const PlayerRecord& p) const {
        for (const Caller& c : callers_)
            if (p.user_name == c.first + " " + c.last) return c.strategy;
        return "?";
    }

    // Each strategy's mean power a realm as the day ends, for the chart.
    void record_day() {
        const auto bytes = dir_.read_bytes(kPlayerFile).value_or(std::vector<std::uint8_t>{});
        const auto& layout = player_record_layout();
        std::map<std::string, std::pair<double, int>> today;
        for (const char* name : kStrategies) today[name] = {0, 0};
        for (std::size_t at = 0; at + layout.size() <= bytes.size(); at += layout.size()) {
            const PlayerRecord p = layout.decode(std::span(bytes.data() + at, layout.size()));
            if (is_free(p)) continue;
            auto& [power, realms] = today[strategy_of(p)];
            power += p.power;
            ++realms;
        }
        for (const auto& [name, sum] : today) power_by_day_[name].push_back(sum.second ? sum.first / sum.second : 0.0);
    }

    SeasonFacts facts() const {
        SeasonFacts f;
        f.seed = options_.seed;
        f.days = options_.days;
        f.callers = options_.realms;
        const auto bytes = dir_.read_bytes(kPlayerFile).value_or(std::vector<std::uint8_t>{});
        const auto& layout = player_record_layout();
        for (std::size_t at = 0; at + layout.size() <= bytes.size(); at += layout.size()) {
            const PlayerRecord p = layout.decode(std::span(bytes.data() + at, layout.size()));
            if (is_free(p)) continue;
            f.realms.push_back({strategy_of(p), std::string(deity_name(p.deity)), p.power, p.land, p.gold, p.people});
        }
        f.power_by_day = power_by_day_;
        f.battles_won_by_deity = battles_won_;
        f.actions = actions_;
        f.first_fall = first_fall_;
        f.visits = visits_;
        f.hung_up = hung_up_;
        return f;
    }

    std::string report(double seconds) {
        rate_ = seconds > 0 ? static_cast<double>(visits_) / seconds : 0.0;
        const SeasonFacts f = facts();
        chart_ = season_chart(f);
        return balance_report(f);
    }

public:
    double rate_ = 0;
    std::string chart_;

private:
    const GameDir& dir_;
    SeasonOptions options_;
    std::mt19937_64 random_;
    FixedClock clock_{season_date(0), 1'800'000'000};
    std::vector<Caller> callers_;
    ChangeLog changes_;  // heard from the season's start: a test's plant between days too
    FileCheck files_;
    SeasonTimes times_;
    SeasonResult breach_;
    std::int64_t visits_ = 0;
    bool entered_today_ = false;
    // The first day a visit (or the rollover it ran) left fewer realms standing than it found:
    // counted visit by visit, since a fallen caller founds its realm again later the same day.
    int first_fall_ = -1;
    std::map<std::string, std::vector<double>> power_by_day_;
    std::map<std::string, int> battles_won_;
    std::map<std::string, ActionStats> actions_;
    NewsFiles news_before_;  // as the day began, before its rollover
    std::int64_t hung_up_ = 0;
};

}  // namespace

SeasonResult play_season(const GameDir& dir, const SeasonOptions& options) {
    Season season(dir, options);
    SeasonResult result = season.play();
    result.visits_per_second = season.rate_;
    result.chart = std::move(season.chart_);
    return result;
}

}  // namespace vorth::sim
