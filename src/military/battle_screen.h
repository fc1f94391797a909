#pragma once
// The live battle screen every battle of the game shares: two columns of five troop rows under
// "Your Forces:" and "Enemy Forces:", a rule, the totals, the key lines and, for a siege assault,
// a centred row 21; and the one key check that lets the caller act while the battle runs on.
#include <array>
#include <cstdint>
#include <string>

namespace vorth {

struct Visit;

// The three totals each column shows under its troops.
struct BattleTotals {
    std::int64_t came_with = 0;
    std::int64_t total_army = 0;
    std::int64_t number_dead = 0;
};

class BattleScreen {
public:
    // `labels` name the five rows of both columns (the unit kinds, or a band's troops); `spells`
    // offers the Spells key; `footer`, when not empty, is centred on row 21.
    BattleScreen(Visit& v, std::array<std::string, 5> labels, bool spells, std::string footer = {});
    // The enemy's rows under names of their own: a band of the wild brings troops of its own kinds.
    BattleScreen(Visit& v, std::array<std::string, 5> our_labels, std::array<std::string, 5> their_labels,
                 bool spells);

    // The first drawing, below a header that the caller has shown: the column heads, each row with
    // its count and the count it started with, the rule, the totals and the keys.
    void draw(const std::array<std::int64_t, 5>& ours, const std::array<std::int64_t, 5>& theirs,
              const BattleTotals& our_totals, const BattleTotals& their_totals);
    // Row `kind` (0..4) of both columns with the current counts, highlighted as changing.
    void redraw_row(int kind, std::int64_t ours, std::int64_t theirs);
    void redraw_totals(const BattleTotals& ours, const BattleTotals& theirs);
    // After a spell menu took the screen: the header, the column heads, the rule, the totals and
    // the keys; the troop rows come back with the next redraw.
    void redraw_after_spell(const BattleTotals& ours, const BattleTotals& theirs);
    // A plain terminal cannot go back up to a row, so it is shown the rows once a round only.
    bool shows_every_strike() const;

private:
    void draw_row(int kind, std::int64_t ours, std::int64_t theirs, bool changing);
    void draw_frame_below_rows(const BattleTotals& ours, const BattleTotals& theirs);
    void draw_totals(const BattleTotals& ours, const BattleTotals& theirs, bool labels);
    void draw_heads();

    Visit& v_;
    std::array<std::string, 5> labels_;
    std::array<std::string, 5> their_labels_;
    bool spells_;
    std::string footer_;
    std::array<std::int64_t, 5> our_start_{}, their_start_{};
};

// What a key check found.
enum class BattleKey { None, Retreat, Spells };

struct BattleKeyCheck {
    bool full = true;     // + - and P as well as R (and C)
    bool spells = true;   // C opens the spell menu
    int wait_ms = 0;      // how long to wait for a key first: the battle's pace
};

// A number the + and - keys move, one step a key, inside its bounds.
struct BattleDial {
    int value = 1;
    int low = 1;
    int high = 100;
};

// Reads a key only when one is waiting (after at most the check's wait). P waits for the next key
// and leaves it for the next check.
BattleKey check_battle_key(Visit& v, const BattleKeyCheck& check, BattleDial& dial);

}  // namespace vorth
