#include "military/battle_screen.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {

constexpr int kHeadRow = 5;
constexpr int kFirstUnitRow = 6;
constexpr int kRuleRow = 11;
constexpr int kTotalsRow = 12;
constexpr int kFirstKeyRow = 15;
constexpr int kFooterRow = 21;
constexpr int kOurLabelColumn = 1, kOurValueColumn = 17;
constexpr int kTheirLabelColumn = 45, kTheirValueColumn = 62;
// A value's field ends before the other column, or before the last column of the screen, so a
// long number never runs into its neighbour nor wraps onto the next row.
constexpr std::size_t kOurValueWidth = kTheirLabelColumn - kOurValueColumn - 1;
constexpr std::size_t kTheirValueWidth = 79 - kTheirValueColumn + 1;
constexpr char kRuleCharacter = '\xc4';

// The text cut or padded to exactly `width` visible characters.
std::string fit(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t visible = 0;
    for (std::size_t i = 0; i < text.size() && visible < width; ++i) {
        if (text[i] == '`' && i + 1 < text.size()) {
            out += text.substr(i, 2);
            ++i;
            continue;
        }
        out += text[i];
        ++visible;
    }
    return out + std::string(width - visible, ' ');
}

std::string count_text(std::int64_t current, std::int64_t start, bool changing) {
    const std::int32_t start32 = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, INT32_MAX));
    return (changing ? "`%" : "") + wide_commas(current) + " `8/ `%" + short_count(start32) + "  ";
}

void show_at(Visit& v, int column, int row, std::string_view text) {
    v.door.go_to(column, row);
    show_text(v, text);
}

// A plain terminal cannot go back up to a row: each row of the screen is written whole, left to
// right, on a line of its own, so a redraw is as many lines as the screen has rows and a round's
// counts fit on one screen.
void start_row(Visit& v) {
    if (!v.door.ansi() && v.door.column() != 1) show_line(v);
}

void show_cell(Visit& v, int column, int row, std::string_view text) {
    show_at(v, column, v.door.ansi() ? row : v.door.row(), text);
}

}  // namespace

BattleScreen::BattleScreen(Visit& v, std::array<std::string, 5> labels, bool spells, std::string footer)
    : v_(v), labels_(labels), their_labels_(std::move(labels)), spells_(spells), footer_(std::move(footer)) {}

BattleScreen::BattleScreen(Visit& v, std::array<std::string, 5> our_labels, std::array<std::string, 5> their_labels,
                           bool spells)
    : v_(v), labels_(std::move(our_labels)), their_labels_(std::move(their_labels)), spells_(spells) {}

bool BattleScreen::shows_every_strike() const { return v_.door.ansi(); }

void BattleScreen::draw_heads() {
    start_row(v_);
    show_cell(v_, kOurLabelColumn, kHeadRow, "`0Your Forces:");
    show_cell(v_, kTheirLabelColumn, kHeadRow, "`0Enemy Forces:");
}

void BattleScreen::draw_row(int kind, std::int64_t ours, std::int64_t theirs, bool changing) {
    const int row = kFirstUnitRow + kind;
    const auto k = static_cast<std::size_t>(kind);
    start_row(v_);
    show_cell(v_, kOurLabelColumn, row, "`8" + labels_[k] + ": `7");
    show_cell(v_, kOurValueColumn, row, fit(count_text(ours, our_start_[k], changing), kOurValueWidth));
    show_cell(v_, kTheirLabelColumn, row, "`8" + their_labels_[k] + ": `7");
    show_cell(v_, kTheirValueColumn, row, fit(count_text(theirs, their_start_[k], changing), kTheirValueWidth));
}

void BattleScreen::draw_frame_below_rows(const BattleTotals& ours, const BattleTotals& theirs) {
    start_row(v_);
    v_.door.set_colour(12);
    show_cell(v_, kOurLabelColumn, kRuleRow, std::string(35, kRuleCharacter));
    show_cell(v_, kTheirLabelColumn, kRuleRow, std::string(36, kRuleCharacter));
    draw_totals(ours, theirs, true);
    int row = kFirstKeyRow;
    show_centred(v_, row++, "`4[`@+`4] `7+ S`8peed");
    show_centred(v_, row++, "`4[`@-`4] `7- S`8peed");
    show_centred(v_, row++, "`4[`@P`4] `7P`8ause Battle");
    if (spells_) show_centred(v_, row++, "`4[`@C`4] `7S`8pells ");
    show_centred(v_, row, "`4[`@R`4] `7R`8etreat");
    if (!footer_.empty()) show_centred(v_, kFooterRow, footer_);
}

void BattleScreen::draw(const std::array<std::int64_t, 5>& ours, const std::array<std::int64_t, 5>& theirs,
                        const BattleTotals& our_totals, const BattleTotals& their_totals) {
    our_start_ = ours;
    their_start_ = theirs;
    draw_heads();
    for (int k = 0; k < 5; ++k) draw_row(k, ours[static_cast<std::size_t>(k)], theirs[static_cast<std::size_t>(k)], false);
    draw_frame_below_rows(our_totals, their_totals);
    v_.door.flush();
}

void BattleScreen::redraw_row(int kind, std::int64_t ours, std::int64_t theirs) {
    draw_row(kind, ours, theirs, true);
    v_.door.flush();
}

void BattleScreen::redraw_totals(const BattleTotals& ours, const BattleTotals& theirs) {
    draw_totals(ours, theirs, !v_.door.ansi());
}

void BattleScreen::draw_totals(const BattleTotals& ours, const BattleTotals& theirs, bool labels) {
    struct Side {
        int label_column, value_column;
        std::size_t width;
        const BattleTotals* totals;
    };
    const Side sides[2] = {{kOurLabelColumn, kOurValueColumn, kOurValueWidth, &ours},
                           {kTheirLabelColumn, kTheirValueColumn, kTheirValueWidth, &theirs}};
    static constexpr const char* kLabels[3] = {"`%Came with  :", "`%Total Army :", "`%Number Dead:"};
    static constexpr const char* kColours[3] = {"`0", "`@", "`4"};
    for (int i = 0; i < 3; ++i) {
        start_row(v_);
        for (const Side& side : sides) {
            const BattleTotals& t = *side.totals;
            const std::int64_t value = i == 0 ? t.came_with : (i == 1 ? t.total_army : t.number_dead);
            if (labels) show_cell(v_, side.label_column, kTotalsRow + i, kLabels[i]);
            show_cell(v_, side.value_column, kTotalsRow + i, fit(kColours[i] + wide_commas(value) + "  ", side.width));
        }
    }
    v_.door.flush();
}

void BattleScreen::redraw_after_spell(const BattleTotals& ours, const BattleTotals& theirs) {
    screen_header(v_, "Battle");
    draw_heads();
    draw_frame_below_rows(ours, theirs);
    v_.door.flush();
}

BattleKey check_battle_key(Visit& v, const BattleKeyCheck& check, BattleDial& dial) {
    const bool waiting = check.wait_ms > 0 ? v.door.wait_for_key(check.wait_ms) : v.door.key_waiting();
    if (!waiting) return BattleKey::None;
    int key = v.door.read_key();
    if (key >= 'a' && key <= 'z') key -= 32;
    v.last_key = key;
    if (key == 'R') return BattleKey::Retreat;
    if (key == 'C' && check.spells) return BattleKey::Spells;
    if (!check.full) return BattleKey::None;
    switch (key) {
        case '+': dial.value = std::min(dial.value + 1, dial.high); break;
        case '-': dial.value = std::max(dial.value - 1, dial.low); break;
        case 'P':
            // The door's wait ends at a key, at the caller's time limit or at a hang-up: never a spin.
            while (!v.door.wait_for_key(1000)) {
            }
            break;
        default: break;
    }
    return BattleKey::None;
}

}  // namespace vorth
