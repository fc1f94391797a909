#pragma once
// How a simulated caller chooses what to type: from what its screen shows now, never from the
// game's insides, so every key goes down the path a real caller's would.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorth::sim {

// Output as text: sequences removed, backspaces applied.
std::string plain_text(std::string_view output);
// The text of the caller's current screen: what was sent since the last clear, sequences removed.
// What a caller answers is near the end: only the last kScreenLookBack bytes are looked through.
inline constexpr std::size_t kScreenLookBack = 4000;
std::string current_screen(std::string_view output);

// The keys a screen offers: letters and digits shown as (X), [X] or <X>.
std::string offered_keys(std::string_view screen);

struct Founder {
    std::string god_name;
    std::string realm_name;
    std::string deity;  // the deity to ask for first
    std::vector<std::string> other_deities;  // the ones to try, in turn, when it is taken
    bool goddess = false;
    bool ansi = true;
};

// Answers the new realm's questions; once the realm stands it hangs up. Told its deity is taken, it
// asks for a few others before it gives up for the day.
class FounderPolicy {
public:
    explicit FounderPolicy(Founder f) : f_(std::move(f)) {}
    std::optional<std::string> next(std::string_view output, std::string_view screen);

private:
    Founder f_;
    int idle_ = 0;
    int deity_tries_ = 0;
    bool entered_ = false;
    int keys_ = 0;
};

// Every key the screen offers has a chance, and so does anything a caller could type: numbers in and
// out of range, words, Enter alone, Escape, a stray key. A visit ends after a budget of keys.
class RandomPolicy {
public:
    RandomPolicy(std::mt19937_64& random, bool ansi, int budget) : random_(random), ansi_(ansi), budget_(budget) {}
    std::optional<std::string> next(std::string_view output, std::string_view screen);

private:
    std::string number();
    std::mt19937_64& random_;
    bool ansi_;
    int budget_;
    bool answered_ansi_ = false;
};

// What a screen says, read as a caller reads it: its title (from the header), the whole text and
// the line the game waits on.
struct Screen {
    std::string title;
    std::string text;
    std::string prompt;  // the last line with anything on it
};
Screen read_screen(std::string_view output);
// The same from the screen's text, as current_screen() gives it.
Screen read_screen_text(std::string screen_text);

// The first whole number after `label` on the screen (the last place it stands), thousands
// separators allowed; none when the label is not there.
std::optional<long long> number_after(std::string_view text, std::string_view label);

// What a planned caller did with a key, for the season's tally: a spell, a covert mission, a siege
// step, a market deal or a battle, named as the screen named it.
struct Action {
    std::string kind;  // "spell", "covert", "siege", "buy", "sell", "trade", "attack"
    std::string name;
    int target = -1;  // the realm (0-based) it picked for it, -1 none
    std::string other;  // or the god it deals with, by name, when the screen names it
    // A trade deal's terms as agreed: five offered amounts, then five asked for (food, armour,
    // weapons, mana, gold).
    std::vector<long long> terms;
};

// A caller with a plan, playing as a player of that kind would: between turns it runs its errands
// (a builder invests and buys land and castle parts, a warmonger enlists and attacks, a mage casts,
// a trader sells its surplus at the market and offers deals to other realms) and takes all its
// turns. Asked how many, it answers from what the screen says it needs and can afford.
class StrategyPolicy {
public:
    StrategyPolicy(std::mt19937_64& random, bool ansi, int budget, std::string strategy, int realms)
        : random_(random), ansi_(ansi), budget_(budget), strategy_(std::move(strategy)), realms_(realms) {}
    std::optional<std::string> next(std::string_view output, std::string_view screen);
    // The action the last key started, if it started one; cleared by the call.
    std::optional<Action> take_action();
    // The realm the last player prompt was answered with, and how many answers so far.
    int last_pick() const { return last_pick_; }
    int picks_made() const { return picks_made_; }
    bool at_main_menu() const { return at_main_menu_; }

private:
    std::string main_menu(const Screen& s);
    std::string menu(const Screen& s);
    std::string amount(const Screen& s);
    std::string yes_no(const Screen& s);
    std::string pick_realm(const Screen& s);
    std::string market_list(const Screen& s, bool buying);
    void plan_errands();
    void start(std::string kind, std::string name);

    std::mt19937_64& random_;
    bool ansi_;
    int budget_;
    std::string strategy_;
    int realms_;
    bool answered_ansi_ = false;
    bool entered_ = false;
    bool quitting_ = false;
    int turns_since_errands_ = 99;  // errands first, then again every few turns
    int picks_ = 0;                 // realms offered at this picker
    int last_pick_ = -1;
    int picks_made_ = 0;
    bool at_main_menu_ = false;
    std::string errand_;            // the menu path still to walk: one key per menu, in order
    std::string done_here_;         // the titles of menus this errand already acted in
    std::string queue_;             // main-menu keys of the errands still to run this round
    int market_deals_ = 0;
    int market_good_ = 1;
    int trade_step_ = 0;
    bool forces_sent_ = false;
    int siege_moves_ = 0;  // steps of its siege this turn
    int spell_choices_ = 0;  // the questions of the spell being cast still to answer
    long long offer_most_ = 0;
    int offer_good_ = 1;
    long long offered_ = 0, asked_ = 0;
    bool protected_ = false;  // the game said so this visit
    std::size_t last_size_ = 0;
    int stuck_ = 0;
    std::optional<Action> action_;
};

// The plans there are, by name: "random" plays RandomPolicy.
inline constexpr const char* kStrategies[] = {"random", "builder", "warmonger", "mage", "trader"};

}  // namespace vorth::sim
