#pragma once
// What a caller's terminal would show after a stream of bytes: an 80x25 screen rendered by libvterm,
// with the text and the colour of every cell.
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vorth::test {

class VtermScreen {
public:
    VtermScreen(int rows = 25, int columns = 80);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Feeds bytes as the terminal receives them (UTF-8, or CP437 translated first when cp437 is set).
    void feed(std::string_view bytes, bool cp437 = true);
    // Row and column are 1-based, as the game counts them.
    std::string row_text(int row) const;  // trailing blanks removed
    std::string text_at(int row, int column, int length) const;
    // The PC colour number (0..15) of a cell's foreground.
    int colour_at(int row, int column) const;
    bool bold_at(int row, int column) const;
    // The PC colour number (0..7) of a cell's background; the terminal's own counts as black.
    int background_at(int row, int column) const;
    // The row that contains `text`, or 0.
    int find_row(std::string_view text) const;
    int cursor_row() const;
    int cursor_column() const;
    // What the terminal sent back since the last call, such as its answer to a cursor-position question.
    std::string take_answers();
    std::string dump() const;

private:
    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, columns_;
};

}  // namespace vorth::test
