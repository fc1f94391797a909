#pragma once
// The door: everything the game asks of the caller's terminal. It keeps its own idea of the cursor
// and the colour (a remote terminal is asked at most for its height), sends a colour change only when
// the colour changes, and gathers output into one write per screen or prompt. Until the caller says
// they have ANSI the door sends no escape sequence at all, and in plain mode it never does. It also
// watches the line: a hang-up, the end of the caller's time, too long without a key or a termination
// signal ends the visit by throwing VisitEnded out of whatever read or write notices it.
#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/connection.h"
#include "door/key_decoder.h"
#include "door/keys.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "platform/log.h"

namespace vorth {

enum class EndReason { CarrierLost, TimeUp, Idle, Terminated };

// The one signal that a visit is over; main catches it and runs the exit handler once.
class VisitEnded : public std::exception {
public:
    explicit VisitEnded(EndReason reason) : reason_(reason) {}
    EndReason reason() const { return reason_; }
    const char* what() const noexcept override;

private:
    EndReason reason_;
};

// Whether a byte shows as a character on the caller's terminal (CP437 above the controls); Door::write
// leaves out every byte that does not.
constexpr bool is_text_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b != 127;
}

// The message the door shows when a visit ends for this reason.
const char* end_message(EndReason reason);

struct DoorSettings {
    bool utf8 = false;                 // translate CP437 output to UTF-8
    std::int64_t seconds_left = 3600;  // the caller's time for this visit
    int idle_seconds = 300;            // 0: never time out
    int screen_rows = 24;  // from the drop file; the terminal's own answer replaces it
};

// The colours a terminal is in, as far as its output says: each field may be unknown (a screen file
// sent a code not followed, or nothing was sent yet) or the terminal's own (after a reset).
struct TerminalPen {
    static constexpr int kUnknown = -2;
    static constexpr int kOwn = -1;
    int bold = kUnknown;  // 0 or 1 when known
    int foreground = kUnknown;  // ANSI colour 0..7, kOwn or kUnknown
    int background = kUnknown;
};

// A colour change worked out once: the sequence that makes it and the colours it leaves.
struct ColourChange {
    std::uint32_t key = 0;  // what it was worked out from; 0 for none yet
    std::uint8_t length = 0;
    char sgr[19] = {};
    TerminalPen to;
};

struct DoorStats {
    std::uint64_t bytes_sent = 0;
    std::uint64_t writes = 0;
};

class Door {
public:
    Door(std::unique_ptr<Connection> connection, const Clock& clock, DoorSettings settings, GameDir screens,
         Log log = {});
    ~Door();
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    // Who is calling and how.
    void set_caller(std::string first, std::string last);
    const std::string& first_name() const { return first_name_; }
    const std::string& last_name() const { return last_name_; }
    void set_local_mode(bool local) { local_mode_ = local; }
    bool local_mode() const { return local_mode_; }
    void set_program_name(std::string_view name);  // kept to 60 characters
    const std::string& program_name() const { return program_name_; }
    // Escape sequences are sent only in ANSI mode. In plain mode moves become line ends, spaces and
    // backspaces, a clear screen a form feed, and sequences in written text are left out.
    void set_ansi(bool ansi);
    bool ansi() const { return ansi_; }
    // Asks an ANSI terminal how many rows it has, once, right after the caller says they have ANSI:
    // most have 25, not the 24 drop files assume, and in-place edits after a scroll depend on it.
    // Waits a moment for the answer; without one the drop file's height stays. An answer that comes
    // later is still taken. Ends the visit, as any read does, if the line drops meanwhile.
    void detect_screen_rows();
    int screen_rows() const { return settings_.screen_rows; }
    const Log& log() const { return log_; }

    // Output. Text is CP437. Whatever it holds, text reaches the terminal as characters only:
    // every control byte is left out (the line end of write_line is the door's own), because much
    // of what the game shows comes from files, and a control byte stored in a name or a news line
    // would otherwise work on every terminal it is listed to. Colours, moves and clearing are the
    // calls below, never bytes in the text.
    void clear_screen();
    void clear_to_end_of_line();
    void write(std::string_view text);
    void write_line(std::string_view text = {});
    // Takes the character before the cursor off the screen, for the game's own line editing.
    void rub_out();
    void set_colour(int foreground);  // PC colour 0..15
    void set_background(int background);  // PC colour 0..7
    void go_to(int column, int row);      // 1-based; 0 or less counts as 1
    int column() const { return column_; }
    // Whether anything but blanks, line ends and moves was written since the last key was read: a
    // menu about to clear the screen pauses first, so that nothing is wiped unread.
    bool shown_since_key() const { return shown_since_key_; }
    int row() const { return row_; }
    // Shows an .ANS or .ASC screen from the game directory, or the bytes of one, as its artist drew
    // it: its escape sequences are what it is made of, so they pass (plain mode still leaves them
    // out). These screens ship with the game and are the sysop's to change; nothing a caller types
    // or another node writes ever becomes one.
    void show_file(std::string_view name);
    void show_screen(std::string_view bytes);
    void flush();
    // Bytes written but not yet sent: none may be left when the game waits for the caller.
    std::size_t unsent_bytes() const { return out_.size(); }
    // Work that can wait until the caller has something to read: it runs once, right after the
    // first output has gone out (at once when some already has, at the end when none ever does).
    // It must not throw.
    void after_first_output(std::function<void()> work);

    // Input.
    bool key_waiting();
    // Waits at most this long for a key without reading it, and tells whether one is waiting: a
    // screen that runs on by itself (a battle) paces itself by this and still answers a key at
    // once. Output is flushed first, so the caller sees what the wait is for.
    bool wait_for_key(int timeout_ms);
    int read_key();
    std::string read_line(std::size_t max_length = 255);

    // Ends the visit from inside the door (or from a test).
    [[noreturn]] void end_visit(EndReason reason);
    bool ended() const { return ended_; }
    // After the game's exit handler: says why the visit ended, flushes, and gives the terminal back.
    void finish(std::optional<EndReason> reason);

    const DoorStats& stats() const { return stats_; }
    std::int64_t seconds_left() const;

private:
    void emit(std::string_view raw);        // bytes that do not move the tracked cursor
    void put(std::string_view bytes);       // the door's own bytes, control ones too, cursor followed
    void append(std::string_view bytes);    // put's bytes after the colour they need
    void put_characters(std::string_view text, bool visible, bool ascii);  // text bytes only
    // Bytes already followed by the tracked cursor, translated for a UTF-8 terminal unless ASCII.
    void add_output(std::string_view bytes, bool ascii = false);
    void start_output();                    // the first byte since the last flush
    void flush_if_due();
    int current_foreground() const;         // -1 when unknown
    void reset_colours();
    std::string without_sequences(std::string_view text);
    void plain_go_to(int column, int row);
    void take_cursor_report();
    void track(std::string_view text);      // follows the cursor through text and escape sequences
    void track_characters(std::size_t count, bool any_visible);
    void track_sequence(char final_byte);
    void track_colours(std::span<const int> parameters);
    bool colour_pending() const;
    void show_colour();                     // sends the colour asked for, before a character or a clear
    std::size_t colour_needed_at(std::string_view text) const;
    void check_signals();
    void check_deadlines();
    int wait_budget_ms() const;
    void pull_input(int timeout_ms);
    void warn(std::string_view message);
    std::int64_t now() const { return clock_.monotonic_ms(); }

    std::unique_ptr<Connection> connection_;
    const Clock& clock_;
    DoorSettings settings_;
    GameDir screens_;
    Log log_;

    std::string first_name_, last_name_, program_name_;
    bool local_mode_ = false;
    bool ansi_ = false;
    bool ended_ = false;
    bool saying_goodbye_ = false;  // end_visit is composing its last words: nothing may flush
    std::vector<std::function<void()>> after_first_output_;
    void run_after_first_output();

    // Output state.
    std::string out_;
    std::int64_t out_since_ = 0;  // when the oldest unsent byte was written
    int writes_since_clock_ = 0;
    int column_ = 1, row_ = 1;
    bool wrap_pending_ = false;
    bool shown_since_key_ = false;
    // What the terminal was last told, field by field, and the colour the game asked for since.
    // A change goes out only when something is drawn in it, as the shortest sequence from there.
    TerminalPen pen_;
    int wanted_foreground_ = -1, wanted_background_ = -1;  // -1: none asked since the pen was last known
    std::array<ColourChange, 32> colour_changes_{};
    enum class Escape { None, Esc, Csi } escape_ = Escape::None;
    std::string escape_params_;
    int saved_column_ = 1, saved_row_ = 1;
    Escape stripping_ = Escape::None;  // where plain mode is in a sequence it leaves out
    DoorStats stats_;

    // Input state.
    KeyDecoder decoder_;
    std::deque<int> keys_;
    std::int64_t deadline_ms_ = 0;
    std::int64_t last_key_ms_ = 0;
    bool time_warned_ = false;
    bool idle_warned_ = false;
    bool rows_asked_ = false;  // the terminal was asked its height and has not answered
};

}  // namespace vorth
