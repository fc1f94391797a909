#include "sim/sim_line.h"

namespace vorth::sim {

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
    std::optional<std::string> keys = line_.next_keys(line_.output);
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
    if (bytes.find("\x1b[6n") != std::string_view::npos) answer_ = "\x1b[25;80R";
    return true;
}

}  // namespace vorth::sim
