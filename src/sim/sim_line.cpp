#include "sim/sim_line.h"

#include <cstring>

#include "sim/policy.h"

namespace vorth::sim {

void ScreenText::take(std::string_view bytes) {
    const char* const end = bytes.data() + bytes.size();
    const char* at = bytes.data();
    while (at < end) {
        if (state_ == State::Text) {
            // Text up to the next escape or backspace goes in at once: a season's visits send
            // hundreds of megabytes, so the run is found a word at a time, not a byte.
            const auto* escape = static_cast<const char*>(std::memchr(at, '\x1b', static_cast<std::size_t>(end - at)));
            const char* run = escape ? escape : end;
            if (const auto* back = static_cast<const char*>(std::memchr(at, '\b', static_cast<std::size_t>(run - at))))
                run = back;
            text_.append(at, static_cast<std::size_t>(run - at));
            if (run == end) return;
            if (*run == '\x1b') state_ = State::Escape;
            else if (!text_.empty()) text_.pop_back();
            at = run + 1;
            continue;
        }
        const char c = *at++;
        if (state_ == State::Sequence) {
            if (c >= 0x40 && c <= 0x7e) state_ = State::Text;
        } else {
            // ESC [ starts a sequence; after a lone ESC, the next byte is its command's.
            state_ = c == '[' ? State::Sequence : State::Text;
        }
    }
}

namespace {

// Where the last clear (a form feed, or "ESC [ 2 J") in `bytes` begins, in one pass from the end
// that looks at each byte once, where a search for each kind compared the whole sequence at every
// position.
std::size_t last_clear(std::string_view bytes) {
    for (std::size_t i = bytes.size(); i-- > 0;) {
        if (bytes[i] == '\f') return i;
        if (bytes[i] == '\x1b' && bytes.size() - i >= 4 && bytes[i + 1] == '[' && bytes[i + 2] == '2' && bytes[i + 3] == 'J')
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

void ScreenText::add(std::string_view output, std::size_t added) {
    // A clear may have begun in the bytes before these: its sequence is four bytes long.
    const std::size_t from = output.size() - added;
    const std::size_t look = from >= 3 ? from - 3 : 0;
    const std::string_view fresh = output.substr(look);
    const std::size_t clear = last_clear(fresh);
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
