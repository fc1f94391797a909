#include "door/door.h"

#include <algorithm>
#include <csignal>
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
constexpr std::int64_t kTimeWarningMs = 2 * 60 * 1000;
constexpr int kMaxWaitMs = 1000;

// PC colour numbers to the ANSI colour digits.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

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
    if (settings_.screen_rows < 10) settings_.screen_rows = 24;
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
    foreground_ = background_ = -1;
}

std::int64_t Door::seconds_left() const { return std::max<std::int64_t>(0, (deadline_ms_ - now()) / 1000); }

// ---- output ---------------------------------------------------------------------------------

void Door::emit(std::string_view raw) {
    if (ended_) return;
    if (out_.empty()) out_since_ = now();
    out_ += raw;
}

void Door::write(std::string_view text) {
    if (ended_) return;
    track(text);
    if (out_.empty()) out_since_ = now();
    if (settings_.utf8) {
        for (char c : text) {
            auto b = static_cast<std::uint8_t>(c);
            if (b < 128) out_ += c;
            else append_utf8(out_, cp437_to_unicode(b));
        }
    } else {
        out_ += text;
    }
    if (out_.size() >= kFlushAtBytes || now() - out_since_ >= kFlushAfterMs) flush();
}

void Door::write_line(std::string_view text) {
    write(text);
    write("\r\n");
}

void Door::clear_screen() {
    emit("\x1b[2J\x1b[H");
    column_ = row_ = 1;
    wrap_pending_ = false;
}

void Door::clear_to_end_of_line() { emit("\x1b[K"); }

void Door::go_to(int column, int row) {
    column = std::clamp(column, 1, kScreenWidth);
    row = std::clamp(row, 1, settings_.screen_rows);
    if (column == column_ && row == row_ && !wrap_pending_) return;
    emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    column_ = column;
    row_ = row;
    wrap_pending_ = false;
}

void Door::set_colour(int foreground) {
    if (!ansi_ || ended_) return;
    foreground &= 15;
    if (foreground == foreground_) return;
    const bool bright = foreground >= 8;
    std::string sgr = "\x1b[";
    if (foreground_ < 0 || (bright_ && !bright)) {
        // Only a reset turns bold off everywhere, and it takes the background with it.
        sgr += "0;";
        if (bright) sgr += "1;";
        sgr += '3';
        sgr += kAnsiDigit[foreground & 7];
        if (background_ > 0) {
            sgr += ";4";
            sgr += kAnsiDigit[background_ & 7];
        } else {
            background_ = 0;
        }
    } else {
        if (bright && !bright_) sgr += "1;";
        sgr += '3';
        sgr += kAnsiDigit[foreground & 7];
    }
    sgr += 'm';
    emit(sgr);
    foreground_ = foreground;
    bright_ = bright;
}

void Door::set_background(int background) {
    if (!ansi_ || ended_) return;
    background &= 7;
    if (background == background_) return;
    std::string sgr = "\x1b[4";
    sgr += kAnsiDigit[background];
    sgr += 'm';
    emit(sgr);
    background_ = background;
}

void Door::track(std::string_view text) {
    for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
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
            default:
                // Terminals wrap lazily: the 80th character leaves the cursor on it until the next one.
                if (wrap_pending_) {
                    column_ = 1;
                    if (row_ < settings_.screen_rows) ++row_;
                    wrap_pending_ = false;
                }
                if (column_ == kScreenWidth) wrap_pending_ = true;
                else ++column_;
                break;
        }
    }
}

void Door::track_sequence(char final_byte) {
    std::vector<int> p;
    int value = -1;
    for (char c : escape_params_) {
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
        } else if (c == ';') {
            p.push_back(value);
            value = -1;
        }
    }
    p.push_back(value);
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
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
        case 'm': foreground_ = background_ = -1; break;  // a screen file set colours we did not choose
        default: break;
    }
}

void Door::show_file(std::string_view name) {
    auto bytes = screens_.read_bytes(name);
    if (!bytes) {
        write_line("File " + std::string(name) + " missing - please inform sysop");
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto eof = text.find('\x1a'); eof != std::string_view::npos) text = text.substr(0, eof);  // SAUCE follows
    write(text);
    foreground_ = background_ = -1;
}

void Door::flush() {
    if (ended_) {
        out_.clear();
        return;
    }
    check_signals();
    if (out_.empty()) return;
    std::string pending;
    pending.swap(out_);
    ++stats_.writes;
    stats_.bytes_sent += pending.size();
    if (!connection_->write(pending)) end_visit(EndReason::CarrierLost);
}

// ---- input ----------------------------------------------------------------------------------

void Door::check_signals() {
    if (ended_) return;
    int signal = pending_door_signal();
    if (signal == SIGHUP) end_visit(EndReason::CarrierLost);
    if (signal != 0) end_visit(EndReason::Terminated);
}

void Door::warn(std::string_view message) {
    int colour = foreground_;
    if (column_ != 1) write("\r\n");
    set_colour(12);
    write_line(message);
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
    std::int64_t budget = kMaxWaitMs;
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

int Door::read_key() {
    if (ended_) throw VisitEnded(EndReason::CarrierLost);
    for (;;) {
        check_signals();
        if (!keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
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
                write("\b \b");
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
    // Tell a caller who is still on the line why they are leaving; a dropped one hears nothing.
    if (reason == EndReason::TimeUp || reason == EndReason::Idle) {
        try {
            if (column_ != 1) write("\r\n");
            set_colour(15);
            write_line(end_message(reason));
            std::string pending;
            pending.swap(out_);
            connection_->write(pending);
        } catch (...) {
        }
    }
    out_.clear();
    ended_ = true;
    throw VisitEnded(reason);
}

void Door::finish(std::optional<EndReason> reason) {
    if (reason) log_.line(end_message(*reason));
    if (!ended_) {
        try {
            set_colour(7);
            flush();
        } catch (const VisitEnded&) {
        }
    }
    ended_ = true;
    out_.clear();
}

}  // namespace vorth
