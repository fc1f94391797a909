#include "support/scripted_connection.h"

namespace vorth::test {

ReadResult ScriptedConnection::read(std::string& out, int timeout_ms) {
    if (!line_.input.empty()) {
        out += line_.input.front();
        line_.input.pop_front();
        return ReadResult::Data;
    }
    if (line_.hang_up_when_done) return ReadResult::Closed;
    if (line_.clock && timeout_ms > 0) line_.clock->advance_ms(timeout_ms);
    return ReadResult::Timeout;
}

bool ScriptedConnection::write(std::string_view bytes) {
    if (line_.refuse_writes) return false;
    line_.output += bytes;
    ++line_.writes;
    return true;
}

}  // namespace vorth::test
