#include "door/door.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <iterator>
#include <span>
#include <vector>

#include "door/signals.h"
#include "platform/cp437.h"

namespace vorth {

namespace {

constexpr int kScreenWidth = 80;
// A lone ESC is the Escape key only if nothing follows it this quickly.
constexpr int kEscapeWaitMs = 60;
// Output is sent at the latest this long after it was written, even when no read follows.
constexpr std::int64_t kFlushAfterMs = 100;
constexpr std::size_t kFlushAtBytes = 16 * 1024;
constexpr int kWritesPerClockLook = 16;
constexpr std::int64_t kTimeWarningMs = 2 * 60 * 1000;
// The heights we believe, from a drop file or from the terminal itself.
constexpr int kFewestRows = 10;
constexpr int kMostRows = 200;
// Long enough for an answer from across the world, short enough to pass unnoticed after a prompt.
constexpr std::int64_t kRowsAnswerWaitMs = 400;
constexpr std::string_view kResetColour = "\x1b[0m";

// PC colour numbers to the ANSI colour digits.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The UTF-8 form of each CP437 byte above ASCII.
std::string_view utf8_form(std::uint8_t byte) {
    struct Forms {
        Forms() {
            for (int b = 128; b < 256; ++b) {
                std::string form;
                append_utf8(form, cp437_to_unicode(static_cast<std::uint8_t>(b)));
                form.copy(bytes[b - 128], sizeof bytes[0]);
                lengths[b - 128] = static_cast<std::uint8_t>(form.size());
            }
        }
        char bytes[128][4] = {};
        std::uint8_t lengths[128] = {};
    };
    static const Forms forms;
    return {forms.bytes[byte - 128], forms.lengths[byte - 128]};
}

}  // namespace

const char* end_message(EndReason reason) {
    switch (reason) {
        case EndReason::CarrierLost: return "Carrier Dropped, returning to BBS.";
        case EndReason::TimeUp: return "Your time is up, returning to BBS.";
        case EndReason::Idle: return "Inactivity timeout, returning to BBS.";
        case EndReason::Terminated: return "Ended by the system, returning to BBS.";
    }
    return "";
}

const char* VisitEnded::what() const noexcept { return end_message(reason_); }

Door::Door(std::unique_ptr<Connection> connection, const Clock& clock, DoorSettings settings, GameDir screens,
           Log log)
    : connection_(std::move(connection)),
      clock_(clock),
      settings_(settings),
      screens_(std::move(screens)),
      log_(std::move(log)) {
    out_.reserve(4096);
    if (settings_.screen_rows < kFewestRows || settings_.screen_rows > kMostRows) settings_.screen_rows = 24;
    deadline_ms_ = now() + std::max<std::int64_t>(settings_.seconds_left, 0) * 1000;
    last_key_ms_ = now();
}

Door::~Door() {
    try {
        if (!ended_) flush();
    } catch (...) {
        // The caller is already gone; nothing left to tell them.
    }
}

void Door::set_caller(std::string first, std::string last) {
    first_name_ = std::move(first);
    last_name_ = std::move(last);
}

void Door::set_program_name(std::string_view name) { program_name_ = std::string(name.substr(0, 60)); }

void Door::set_ansi(bool ansi) {
    ansi_ = ansi;
    pen_ = TerminalPen{};
    wanted_foreground_ = wanted_background_ = -1;
    stripping_ = Escape::None;
}

void Door::detect_screen_rows() {
    if (!ansi_ || ended_) return;
    // Save the cursor, send it as far down and right as the terminal lets it go, ask where that is,
    // and put it back. One write, so no output of ours can land between the move and the return.
    // Both saves and both restores: terminals from the PC's ANSI driver know only ESC[s and ESC[u,
    // while not every VT-style one does (libvterm for one), though all of those know ESC 7 and ESC 8.
    emit("\x1b" "7\x1b[s\x1b[999;999H\x1b[6n\x1b[u\x1b" "8");
    rows_asked_ = true;
    flush();
    const std::int64_t give_up = now() + kRowsAnswerWaitMs;
    for (;;) {
        check_signals();
        const std::int64_t left = give_up - now();
        // A key typed meanwhile ends the wait: the caller is ahead of us, and an answer that comes
        // behind the key is still taken.
        if (!rows_asked_ || left <= 0 || !keys_.empty()) return;
        pull_input(static_cast<int>(left));
    }
}

void Door::take_cursor_report() {
    auto report = decoder_.take_cursor_report();
    if (!report || !rows_asked_) return;
    // A terminal that let the cursor go to row 999 says nothing about its height, and fewer rows
    // than a game screen needs is more likely a function key that looks like an answer.
    if (report->row < kFewestRows || report->row >= 999) return;
    rows_asked_ = false;
    settings_.screen_rows = std::min(report->row, kMostRows);
    row_ = std::min(row_, settings_.screen_rows);
    saved_row_ = std::min(saved_row_, settings_.screen_rows);
}

std::int64_t Door::seconds_left() const { return std::max<std::int64_t>(0, (deadline_ms_ - now()) / 1000); }

// ---- output ---------------------------------------------------------------------------------

void Door::emit(std::string_view raw) {
    if (ended_) return;
    if (out_.empty()) start_output();
    out_ += raw;
}

void Door::write(std::string_view text) {
    if (ended_) return;
    std::size_t shown_bytes = 0;
    bool visible = false, ascii = true;
    for (; shown_bytes < text.size() && is_text_byte(text[shown_bytes]); ++shown_bytes) {
        visible = visible || text[shown_bytes] != ' ';
        ascii = ascii && static_cast<std::uint8_t>(text[shown_bytes]) < 128;
    }
    if (shown_bytes == text.size()) {
        put_characters(text, visible, ascii);
        return;
    }
    std::string shown;
    shown.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(shown), is_text_byte);
    put(shown);
}

void Door::start_output() {
    out_since_ = now();
    writes_since_clock_ = 0;
}

void Door::write_line(std::string_view text) {
    write(text);
    put("\r\n");
}

void Door::rub_out() { put("\b \b"); }

void Door::put(std::string_view text) {
    if (ended_) return;
    std::string plain;
    if (!ansi_ && (stripping_ != Escape::None || text.find('\x1b') != std::string_view::npos)) {
        plain = without_sequences(text);
        text = plain;
    }
    if (colour_pending()) {
        if (const auto at = colour_needed_at(text); at != std::string_view::npos) {
            append(text.substr(0, at));
            show_colour();
            text.remove_prefix(at);
        }
    }
    append(text);
    flush_if_due();
}

// Most of a screen is runs of characters between colour changes: a run needs no look for
// sequences or line ends, and moves the cursor by its length.
void Door::put_characters(std::string_view text, bool visible, bool ascii) {
    if (escape_ != Escape::None || (!ansi_ && stripping_ != Escape::None)) {
        put(text);  // the run ends a sequence that an earlier write began
        return;
    }
    if (text.empty()) return;
    if (colour_pending()) show_colour();
    track_characters(text.size(), visible);
    add_output(text, ascii);
    flush_if_due();
}

// The clock is read every so many writes rather than on each: a screen is a few hundred of them,
// and reading the clock for every one cost more than drawing the screen.
void Door::flush_if_due() {
    if (saying_goodbye_) return;
    if (out_.size() >= kFlushAtBytes) {
        flush();
        return;
    }
    if (++writes_since_clock_ < kWritesPerClockLook) return;
    writes_since_clock_ = 0;
    if (now() - out_since_ >= kFlushAfterMs) flush();
}

void Door::append(std::string_view text) {
    if (text.empty()) return;
    track(text);
    add_output(text);
}

void Door::add_output(std::string_view text, bool ascii) {
    if (out_.empty()) start_output();
    if (ascii || !settings_.utf8) {
        out_ += text;
        return;
    }
    // ASCII is the same in UTF-8: runs of it go as they are, and only the PC's own characters are
    // looked up, in the table of their UTF-8 forms.
    while (!text.empty()) {
        const auto high = std::find_if(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 128; });
        const auto ascii = static_cast<std::size_t>(high - text.begin());
        out_.append(text.data(), ascii);
        if (ascii == text.size()) return;
        out_ += utf8_form(static_cast<std::uint8_t>(text[ascii]));
        text.remove_prefix(ascii + 1);
    }
}

// A plain terminal would print an escape sequence as garbage, so plain mode leaves each one out,
// even one split over two writes: ESC, any intermediates, a final byte; or ESC [ up to its final.
std::string Door::without_sequences(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        switch (stripping_) {
            case Escape::None:
                if (b == 27) stripping_ = Escape::Esc;
                else kept += c;
                break;
            case Escape::Esc:
                if (b == '[') stripping_ = Escape::Csi;
                else if (b < 0x20 || b > 0x2F) stripping_ = Escape::None;
                break;
            case Escape::Csi:
                if (b >= 0x40 && b <= 0x7E) stripping_ = Escape::None;
                break;
        }
    }
    return kept;
}

void Door::clear_screen() {
    if (ansi_) {
        show_colour();
        emit("\x1b[2J\x1b[H");
    } else {
        // A BBS's plain terminal clears on a form feed; one that ignores it should still begin the
        // new screen on a line of its own.
        if (column_ != 1 || wrap_pending_) emit("\r\n");
        emit("\f");
    }
    column_ = row_ = 1;
    wrap_pending_ = false;
}

// A plain terminal cannot; whatever is written next overwrites what it covers.
void Door::clear_to_end_of_line() {
    if (!ansi_) return;
    show_colour();
    emit("\x1b[K");
}

// A plain terminal's cursor goes down by line ends, right by spaces and left by backspaces (the
// rubout in read_line relies on those too). It cannot go up, so a move up starts a new line and
// spaces out to the column instead: a second column drawn beside the first lands below it, still in
// its column, and the screen reads top to bottom. The tracked cursor follows the terminal's.
void Door::plain_go_to(int column, int row) {
    std::string moves;
    if (row != row_) {
        for (int lines = row > row_ ? row - row_ : 1; lines > 0; --lines) moves += "\r\n";
        moves.append(static_cast<std::size_t>(column - 1), ' ');
    } else if (column < column_) {
        moves.append(static_cast<std::size_t>(column_ - column), '\b');
    } else {
        moves.append(static_cast<std::size_t>(column - column_), ' ');
    }
    put(moves);
}

void Door::go_to(int column, int row) {
    column = std::clamp(column, 1, kScreenWidth);
    row = std::clamp(row, 1, settings_.screen_rows);
    if (!ansi_) {
        plain_go_to(column, row);
        return;
    }
    if (column == column_ && row == row_ && !wrap_pending_) return;
    // Row and column are at most three digits each.
    char move[12] = {'\x1b', '['};
    std::size_t length = 2;
    auto add_number = [&](int value) {
        if (value >= 100) move[length++] = static_cast<char>('0' + value / 100);
        if (value >= 10) move[length++] = static_cast<char>('0' + value / 10 % 10);
        move[length++] = static_cast<char>('0' + value % 10);
    };
    add_number(row);
    move[length++] = ';';
    add_number(column);
    move[length++] = 'H';
    emit(std::string_view(move, length));
    column_ = column;
    row_ = row;
    wrap_pending_ = false;
}

void Door::set_colour(int foreground) {
    if (!ansi_ || ended_) return;
    wanted_foreground_ = foreground & 15;
}

void Door::set_background(int background) {
    if (!ansi_ || ended_) return;
    wanted_background_ = background & 7;
}

namespace {

// The terminal's own background is taken to be black, as the game's screens are drawn on black.
bool background_is(const TerminalPen& pen, int ansi_background) {
    return pen.background == ansi_background || (ansi_background == 0 && pen.background == TerminalPen::kOwn);
}

// Codes of an SGR, each one added with its separator.
class Codes {
public:
    void add(char code) { add_two(code, 0); }
    void add_two(char first, char second) {
        if (length_ > 0) text_[length_++] = ';';
        text_[length_++] = first;
        if (second) text_[length_++] = second;
    }
    std::size_t size() const { return length_; }
    std::string_view view() const { return {text_, length_}; }

private:
    char text_[12] = {};
    std::size_t length_ = 0;
};

}  // namespace

bool Door::colour_pending() const {
    if (!ansi_) return false;
    if (wanted_foreground_ >= 0 && (pen_.bold != (wanted_foreground_ >= 8 ? 1 : 0) ||
                                    pen_.foreground != kAnsiDigit[wanted_foreground_ & 7] - '0'))
        return true;
    return wanted_background_ >= 0 && !background_is(pen_, kAnsiDigit[wanted_background_] - '0');
}

namespace {

// The shortest way from what the terminal shows to what was asked: codes on top of its colours,
// or a reset and the codes from there, which is the only way to turn bold off.
ColourChange shortest_change(const TerminalPen& pen, int wanted_foreground, int wanted_background) {
    TerminalPen target = pen;
    if (wanted_foreground >= 0) {
        target.bold = wanted_foreground >= 8 ? 1 : 0;
        target.foreground = kAnsiDigit[wanted_foreground & 7] - '0';
    }
    const bool black_will_do = wanted_background == 0 || (wanted_background < 0 && pen.background == 0);
    if (wanted_background >= 0 && !background_is(pen, kAnsiDigit[wanted_background] - '0'))
        target.background = kAnsiDigit[wanted_background] - '0';

    // Codes on top work only from colours known in full: a BBS or a screen file may have left
    // blink or underline on, and only a reset is sure to take those off.
    const bool pen_known = pen.bold != TerminalPen::kUnknown && pen.foreground != TerminalPen::kUnknown &&
                           pen.background != TerminalPen::kUnknown;
    const bool on_top_works = pen_known && !(target.bold == 0 && pen.bold != 0);
    Codes on_top;
    if (target.bold == 1 && pen.bold != 1) on_top.add('1');
    if (target.foreground != pen.foreground) on_top.add_two('3', static_cast<char>('0' + target.foreground));
    if (target.background != pen.background) on_top.add_two('4', static_cast<char>('0' + target.background));

    // A reset leaves the terminal's own colour wherever the one to keep is not known.
    Codes after_reset;
    if (target.bold == 1) after_reset.add('1');
    if (target.foreground >= 0) after_reset.add_two('3', static_cast<char>('0' + target.foreground));
    if (target.background > 0 && !(black_will_do && target.background == 0))
        after_reset.add_two('4', static_cast<char>('0' + target.background));

    const std::size_t reset_length = after_reset.size() > 0 ? 4 + after_reset.size() : 3;
    const bool reset = !on_top_works || reset_length < 3 + on_top.size();
    ColourChange change;
    change.sgr[0] = '\x1b';
    change.sgr[1] = '[';
    std::size_t length = 2;
    auto add = [&](std::string_view part) {
        part.copy(change.sgr + length, part.size());
        length += part.size();
    };
    if (reset) {
        if (after_reset.size() > 0) add(";");
        add(after_reset.view());
        target.bold = target.bold == 1 ? 1 : 0;
        if (target.foreground < 0) target.foreground = TerminalPen::kOwn;
        if (target.background <= 0) target.background = TerminalPen::kOwn;
    } else {
        add(on_top.view());
    }
    add("m");
    change.length = static_cast<std::uint8_t>(length);
    change.to = target;
    return change;
}

}  // namespace

// A screen makes the same few colour changes over and over: each is worked out once, from the
// colours the terminal has and the ones asked for, and kept in a small table by those.
void Door::show_colour() {
    if (!colour_pending()) {
        wanted_foreground_ = wanted_background_ = -1;
        return;
    }
    // Every field is small: the pen's from -2, the colours asked for from -1.
    const auto key = static_cast<std::uint32_t>((pen_.bold + 2) | (pen_.foreground + 2) << 4 |
                                                (pen_.background + 2) << 8 | (wanted_foreground_ + 1) << 12 |
                                                (wanted_background_ + 1) << 17) |
                     1u << 31;
    ColourChange& change = colour_changes_[(key * 2654435761u) >> 27 & (colour_changes_.size() - 1)];
    if (change.key != key) {
        change = shortest_change(pen_, wanted_foreground_, wanted_background_);
        change.key = key;
    }
    emit(std::string_view(change.sgr, change.length));
    pen_ = change.to;
    wanted_foreground_ = wanted_background_ = -1;
}

// Where in `text` the colour asked for must be in force: at its first character, at a sequence
// that paints cells or sets colours, or at a line end that may scroll in a new background.
std::size_t Door::colour_needed_at(std::string_view text) const {
    const bool background_pending = wanted_background_ >= 0 && !background_is(pen_, kAnsiDigit[wanted_background_] - '0');
    Escape escape = escape_;
    std::size_t sequence_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (escape == Escape::Esc) {
            escape = b == '[' ? Escape::Csi : Escape::None;
            continue;
        }
        if (escape == Escape::Csi) {
            if (b >= 0x40 && b <= 0x7E) {
                escape = Escape::None;
                if (b == 'm' || std::string_view("@JKLMPX").find(static_cast<char>(b)) != std::string_view::npos)
                    return sequence_start;
            }
            continue;
        }
        if (b == 27) {
            escape = Escape::Esc;
            sequence_start = i;
        } else if (is_text_byte(static_cast<char>(b)) || (b == '\n' && background_pending)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A run of characters on one line moves the cursor by its length; only a run that reaches the
// last column needs the wrap followed character by character.
void Door::track_characters(std::size_t count, bool any_visible) {
    if (any_visible) shown_since_key_ = true;
    if (count == 0) return;
    if (!wrap_pending_ && static_cast<std::size_t>(column_) + count < static_cast<std::size_t>(kScreenWidth)) {
        column_ += static_cast<int>(count);
        return;
    }
    for (; count > 0; --count) {
        // Terminals wrap lazily: the 80th character leaves the cursor on it until the next one.
        if (wrap_pending_) {
            column_ = 1;
            if (row_ < settings_.screen_rows) ++row_;
            wrap_pending_ = false;
        }
        if (column_ == kScreenWidth) wrap_pending_ = true;
        else ++column_;
    }
}

void Door::track(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        auto b = static_cast<std::uint8_t>(c);
        if (escape_ == Escape::None && is_text_byte(c)) {
            std::size_t end = i;
            bool visible = false;
            for (; end < text.size() && is_text_byte(text[end]); ++end) visible = visible || text[end] != ' ';
            track_characters(end - i, visible);
            i = end - 1;
            continue;
        }
        if (escape_ == Escape::Esc) {
            escape_ = b == '[' ? Escape::Csi : Escape::None;
            escape_params_.clear();
            continue;
        }
        if (escape_ == Escape::Csi) {
            if (b >= 0x40 && b <= 0x7E) {
                escape_ = Escape::None;
                track_sequence(static_cast<char>(b));
            } else if (escape_params_.size() < 32) {
                escape_params_ += c;
            }
            continue;
        }
        switch (b) {
            case 27: escape_ = Escape::Esc; break;
            case '\r':
                column_ = 1;
                wrap_pending_ = false;
                break;
            case '\n':
                if (row_ < settings_.screen_rows) ++row_;
                wrap_pending_ = false;
                break;
            case 8:
                if (column_ > 1) --column_;
                wrap_pending_ = false;
                break;
            case '\t': column_ = std::min(kScreenWidth, ((column_ - 1) / 8 + 1) * 8 + 1); break;
            case 7:
            case 0: break;
            default: track_characters(1, b != ' '); break;
        }
    }
}

void Door::track_sequence(char final_byte) {
    // At most 32 bytes of parameters are kept, so at most 33 numbers: no allocation for any of the
    // sequences every screen is full of.
    std::array<int, 33> p{};
    std::size_t count = 0;
    int value = -1;
    for (char c : escape_params_) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
        } else if (c == ';' && count + 1 < p.size()) {
            p[count++] = value;
            value = -1;
        }
    }
    p[count++] = value;
    auto arg = [&](std::size_t i, int fallback) { return i < count && p[i] > 0 ? p[i] : fallback; };
    wrap_pending_ = false;
    switch (final_byte) {
        case 'H':
        case 'f':
            row_ = std::clamp(arg(0, 1), 1, settings_.screen_rows);
            column_ = std::clamp(arg(1, 1), 1, kScreenWidth);
            break;
        case 'A': row_ = std::max(1, row_ - arg(0, 1)); break;
        case 'B': row_ = std::min(settings_.screen_rows, row_ + arg(0, 1)); break;
        case 'C': column_ = std::min(kScreenWidth, column_ + arg(0, 1)); break;
        case 'D': column_ = std::max(1, column_ - arg(0, 1)); break;
        case 'J':
            if (arg(0, 0) == 2) row_ = column_ = 1;  // as the PC's ANSI driver does
            break;
        case 's':
            saved_column_ = column_;
            saved_row_ = row_;
            break;
        case 'u':
            column_ = saved_column_;
            row_ = saved_row_;
            break;
        case 'm': track_colours(std::span<const int>(p.data(), count)); break;
        default: break;
    }
}

// Colours a screen file or the game's text set: followed exactly where the codes are the plain
// ones, and taken as unknown after any other, so that the next change starts from a reset.
void Door::track_colours(std::span<const int> parameters) {
    wanted_foreground_ = wanted_background_ = -1;  // the sender's colours stand until the game asks again
    if (escape_params_.size() >= 32 || escape_params_.find_first_not_of("0123456789;") != std::string::npos) {
        pen_ = TerminalPen{};
        return;
    }
    for (int code : parameters) {
        if (code <= 0) {
            pen_ = TerminalPen{0, TerminalPen::kOwn, TerminalPen::kOwn};
        } else if (code == 1) {
            pen_.bold = 1;
        } else if (code == 22) {
            pen_.bold = 0;
        } else if (code >= 30 && code <= 37) {
            pen_.foreground = code - 30;
        } else if (code == 39) {
            pen_.foreground = TerminalPen::kOwn;
        } else if (code >= 40 && code <= 47) {
            pen_.background = code - 40;
        } else if (code == 49) {
            pen_.background = TerminalPen::kOwn;
        } else {
            pen_ = TerminalPen{};
            return;
        }
    }
}

int Door::current_foreground() const {
    if (wanted_foreground_ >= 0) return wanted_foreground_;
    if (pen_.foreground < 0 || pen_.bold < 0) return -1;
    const int pc = static_cast<int>(std::string_view(kAnsiDigit, 8).find(static_cast<char>('0' + pen_.foreground)));
    return pc + (pen_.bold == 1 ? 8 : 0);
}

// The BBS wants its own default back, background and all, not our idea of colour 7.
void Door::reset_colours() {
    emit(kResetColour);
    pen_ = TerminalPen{0, TerminalPen::kOwn, TerminalPen::kOwn};
    wanted_foreground_ = wanted_background_ = -1;
}

void Door::show_file(std::string_view name) {
    auto bytes = screens_.read_bytes(name);
    if (!bytes) {
        write_line("File " + std::string(name) + " missing - please inform sysop");
        return;
    }
    show_screen(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void Door::show_screen(std::string_view bytes) {
    if (auto eof = bytes.find('\x1a'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);  // SAUCE follows
    put(bytes);
}

void Door::flush() {
    if (ended_) {
        out_.clear();
        return;
    }
    check_signals();
    if (out_.empty()) return;
    ++stats_.writes;
    stats_.bytes_sent += out_.size();
    const bool sent = connection_->write(out_);
    out_.clear();  // keeps its room: the next screen is about as long
    if (!sent) end_visit(EndReason::CarrierLost);
    run_after_first_output();
}

void Door::after_first_output(std::function<void()> work) {
    after_first_output_.push_back(std::move(work));
    if (stats_.writes > 0) run_after_first_output();
}

void Door::run_after_first_output() {
    if (after_first_output_.empty()) return;
    auto work = std::move(after_first_output_);
    after_first_output_.clear();
    for (auto& w : work) w();
}

// ---- input ----------------------------------------------------------------------------------

void Door::check_signals() {
    if (ended_) return;
    int signal = pending_door_signal();
    if (signal == SIGHUP) end_visit(EndReason::CarrierLost);
    if (signal != 0) end_visit(EndReason::Terminated);
}

void Door::warn(std::string_view message) {
    const int colour = current_foreground();
    if (column_ != 1) put("\r\n");
    set_colour(12);
    put(message);  // the door's own words, bell and all
    put("\r\n");
    if (colour >= 0) set_colour(colour);
    flush();
}

void Door::check_deadlines() {
    if (ended_) return;
    const std::int64_t t = now();
    if (t >= deadline_ms_) end_visit(EndReason::TimeUp);
    if (settings_.idle_seconds > 0 && t - last_key_ms_ >= std::int64_t{settings_.idle_seconds} * 1000)
        end_visit(EndReason::Idle);
    if (!time_warned_ && deadline_ms_ - t <= kTimeWarningMs) {
        time_warned_ = true;
        std::int64_t minutes = std::max<std::int64_t>(1, (deadline_ms_ - t + 59999) / 60000);
        warn("You have " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") + " left.");
    }
    if (settings_.idle_seconds > 0 && !idle_warned_) {
        const std::int64_t idle_ms = std::int64_t{settings_.idle_seconds} * 1000;
        const std::int64_t warn_ms = idle_ms > 120000 ? idle_ms - 60000 : idle_ms / 2;
        if (t - last_key_ms_ >= warn_ms) {
            idle_warned_ = true;
            warn("\aAre you still there?  Press a key, or you will be returned to the BBS.");
        }
    }
}

int Door::wait_budget_ms() const {
    const std::int64_t t = now();
    std::int64_t budget = kLineWaitMs;
    budget = std::min(budget, deadline_ms_ - t);
    if (!time_warned_) budget = std::min(budget, deadline_ms_ - kTimeWarningMs - t);
    if (settings_.idle_seconds > 0) {
        const std::int64_t idle_ms = std::int64_t{settings_.idle_seconds} * 1000;
        const std::int64_t warn_ms = idle_ms > 120000 ? idle_ms - 60000 : idle_ms / 2;
        budget = std::min(budget, last_key_ms_ + idle_ms - t);
        if (!idle_warned_) budget = std::min(budget, last_key_ms_ + warn_ms - t);
    }
    if (decoder_.pending()) budget = std::min<std::int64_t>(budget, kEscapeWaitMs);
    return static_cast<int>(std::max<std::int64_t>(budget, 0));
}

void Door::pull_input(int timeout_ms) {
    std::string bytes;
    switch (connection_->read(bytes, timeout_ms)) {
        case ReadResult::Data: {
            std::vector<int> decoded;
            for (char c : bytes) decoder_.feed(static_cast<std::uint8_t>(c), decoded);
            if (!decoded.empty()) {
                last_key_ms_ = now();
                idle_warned_ = false;
            }
            keys_.insert(keys_.end(), decoded.begin(), decoded.end());
            take_cursor_report();
            break;
        }
        case ReadResult::Timeout:
            if (decoder_.pending() && timeout_ms > 0) decoder_.timeout();
            break;
        case ReadResult::Closed: end_visit(EndReason::CarrierLost);
        case ReadResult::Interrupted: break;
    }
}

bool Door::key_waiting() {
    if (ended_) throw VisitEnded(EndReason::CarrierLost);
    check_signals();
    check_deadlines();
    if (!keys_.empty()) return true;
    flush();
    pull_input(0);
    return !keys_.empty();
}

bool Door::wait_for_key(int timeout_ms) {
    if (ended_) throw VisitEnded(EndReason::CarrierLost);
    const std::int64_t until = now() + std::max(timeout_ms, 0);
    for (;;) {
        check_signals();
        check_deadlines();
        if (!keys_.empty()) return true;
        flush();
        const std::int64_t left = until - now();
        if (left <= 0) {
            pull_input(0);
            return !keys_.empty();
        }
        pull_input(static_cast<int>(std::min<std::int64_t>(left, std::max(wait_budget_ms(), 1))));
    }
}

int Door::read_key() {
    if (ended_) throw VisitEnded(EndReason::CarrierLost);
    for (;;) {
        check_signals();
        if (!keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
            shown_since_key_ = false;
            return key;
        }
        check_deadlines();
        flush();
        pull_input(wait_budget_ms());
    }
}

std::string Door::read_line(std::size_t max_length) {
    std::string line;
    max_length = std::min<std::size_t>(max_length, 255);
    for (;;) {
        int key = read_key();
        if (key == kKeyEnter) break;
        if (key == kKeyBackspace) {
            if (!line.empty()) {
                line.pop_back();
                rub_out();
            }
            continue;
        }
        if (key < 32 || key > 254 || key == 127) continue;  // arrows and control keys edit nothing here
        if (line.size() >= max_length) continue;
        line += static_cast<char>(key);
        write(std::string_view(&line.back(), 1));
    }
    write_line();
    return line;
}

// ---- the end --------------------------------------------------------------------------------

void Door::end_visit(EndReason reason) {
    if (ended_) throw VisitEnded(reason);
    // Tell a caller who is still on the line why they are leaving; a dropped one hears nothing. The
    // BBS gets the terminal back in its default colour, whatever the game chose last.
    if (reason != EndReason::CarrierLost) {
        // Nothing flushes on the way: a flush looks at the line and the signals, and a hang-up or a
        // SIGTERM noticed there would end the visit a second time, from inside this end, for another
        // reason. The goodbye goes out in one write below, and a line gone by then hears nothing.
        saying_goodbye_ = true;
        if (reason == EndReason::Terminated) {
            out_.clear();  // the system wants the line back now; half a screen helps nobody
        } else {
            if (column_ != 1) put("\r\n");
            set_colour(15);
            write_line(end_message(reason));
        }
        if (ansi_) reset_colours();
        saying_goodbye_ = false;
        std::string pending;
        pending.swap(out_);
        if (!pending.empty()) connection_->write(pending);
    }
    out_.clear();
    ended_ = true;
    throw VisitEnded(reason);
}

void Door::finish(std::optional<EndReason> reason) {
    run_after_first_output();
    if (reason) log_.line(end_message(*reason));
    if (!ended_) {
        try {
            // The BBS wants its own default back, background and all, not our idea of colour 7.
            if (ansi_) reset_colours();
            flush();
        } catch (const VisitEnded&) {
        }
    }
    ended_ = true;
    out_.clear();
}

}  // namespace vorth
