#include "sim/sim_line.h"

#include "sim/policy.h"

namespace vorth::sim {

void ScreenText::take(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (state_ == State::Text) {
            // Text up to the next escape or backspace goes in at once.
            std::size_t run = i;
            while (run < bytes.size() && bytes[run] != '\x1b' && bytes[run] != '\b') ++run;
            text_.append(bytes, i, run - i);
            if (run == bytes.size()) return;
            if (bytes[run] == '\x1b') state_ = State::Escape;
            else if (!text_.empty()) text_.pop_back();
            i = run + 1;
            continue;
        }
        const char c = bytes[i++];
        if (state_ == State::Sequence) {
            if (c >= 0x40 && c <= 0x7e) state_ = State::Text;
        } else {
            // ESC [ starts a sequence; after a lone ESC, the next byte is its command's.
            state_ = c == '[' ? State::Sequence : State::Text;
        }
    }
}

void ScreenText::add(std::string_view output, std::size_t added) {
    // A clear may have begun in the bytes before these: its sequence is four bytes long.
    const std::size_t from = output.size() - added;
    const std::size_t look = from >= 3 ? from - 3 : 0;
    const std::string_view fresh = output.substr(look);
    std::size_t clear = fresh.rfind("\x1b[2J");
    if (const std::size_t feed = fresh.rfind('\f'); feed != std::string_view::npos && (clear == std::string_view::npos || feed > clear))
        clear = feed;
    if (clear == std::string_view::npos) {
        take(output.substr(from));
        return;
    }
    cleared_at_ = look + clear;
    text_.clear();
    state_ = State::Text;
    take(output.substr(cleared_at_));
}

std::string_view ScreenText::text(std::string_view output) {
    if (output.size() - cleared_at_ <= kScreenLookBack) return text_;
    // Longer than a caller looks back through: the last bytes it looks through, read afresh.
    if (far_size_ != output.size() || !far_) {
        far_ = std::make_unique<ScreenText>();
        far_->take(output.substr(output.size() - kScreenLookBack));
        far_size_ = output.size();
    }
    return far_->text_;
}

ReadResult SimConnection::read(std::string& out, int timeout_ms) {
    if (!answer_.empty()) {
        out += answer_;
        answer_.clear();
        return ReadResult::Data;
    }
    if (timeout_ms == 0) return ReadResult::Timeout;
    if (++line_.reads > line_.read_limit) {
        line_.runaway = true;
        return ReadResult::Closed;
    }
    std::optional<std::string> keys = line_.next_keys(line_.output, line_.screen.text(line_.output));
    if (!keys) return ReadResult::Closed;
    line_.keys += *keys;
    out += *keys;
    return ReadResult::Data;
}

bool SimConnection::write(std::string_view bytes) {
    if (line_.output.size() + bytes.size() > line_.output_limit) {
        line_.hung_up = true;
        return false;
    }
    line_.output += bytes;
    line_.screen.add(line_.output, bytes.size());
    if (bytes.find("\x1b[6n") != std::string_view::npos) answer_ = "\x1b[25;80R";
    return true;
}

}  // namespace vorth::sim
