#include "support/vterm_screen.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace vorth::test {

VtermScreen::VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::feed(std::string_view bytes, bool cp437) {
    std::string utf8 = cp437 ? cp437_to_utf8(bytes) : std::string(bytes);
    vterm_input_write(vt_, utf8.data(), utf8.size());
    vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::text_at(int row, int column, int length) const {
    std::string out;
    for (int c = column - 1; c < column - 1 + length && c < columns_; ++c) {
        VTermScreenCell cell;
        VTermPos pos{row - 1, c};
        if (!vterm_screen_get_cell(screen_, pos, &cell)) break;
        if (cell.chars[0] == 0) {
            out += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) {
            auto back = unicode_to_cp437(cell.chars[i]);
            if (back && *back >= 32) out += static_cast<char>(*back);
            else append_utf8(out, cell.chars[i]);
        }
    }
    return out;
}

std::string VtermScreen::row_text(int row) const {
    std::string text = text_at(row, 1, columns_);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int VtermScreen::colour_at(int row, int column) const {
    VTermScreenCell cell;
    VTermPos pos{row - 1, column - 1};
    vterm_screen_get_cell(screen_, pos, &cell);
    VTermColor fg = cell.fg;
    if (VTERM_COLOR_IS_DEFAULT_FG(&fg)) return 7;
    if (!VTERM_COLOR_IS_INDEXED(&fg)) return -1;
    // ANSI index to PC colour: the two number the primaries in a different order.
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int index = fg.indexed.idx;
    int pc = kPc[index & 7];
    if (index >= 8 || cell.attrs.bold) pc += 8;
    return pc;
}

int VtermScreen::background_at(int row, int column) const {
    VTermScreenCell cell;
    VTermPos pos{row - 1, column - 1};
    vterm_screen_get_cell(screen_, pos, &cell);
    VTermColor bg = cell.bg;
    if (VTERM_COLOR_IS_DEFAULT_BG(&bg)) return 0;
    if (!VTERM_COLOR_IS_INDEXED(&bg)) return -1;
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPc[bg.indexed.idx & 7];
}

bool VtermScreen::bold_at(int row, int column) const {
    VTermScreenCell cell;
    VTermPos pos{row - 1, column - 1};
    vterm_screen_get_cell(screen_, pos, &cell);
    return cell.attrs.bold;
}

int VtermScreen::find_row(std::string_view text) const {
    for (int r = 1; r <= rows_; ++r)
        if (row_text(r).find(text) != std::string::npos) return r;
    return 0;
}

int VtermScreen::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

int VtermScreen::cursor_column() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

std::string VtermScreen::take_answers() {
    std::string out;
    char buffer[256];
    while (std::size_t n = vterm_output_read(vt_, buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

std::string VtermScreen::dump() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) out += row_text(r) + "\n";
    return out;
}

}  // namespace vorth::test
