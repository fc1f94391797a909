#pragma once
// A caller made of a script: the bytes it will type, and a record of everything sent to it. When
// the script runs out it either hangs up or sits silent while the test clock moves on.
#include <deque>
#include <string>

#include "door/connection.h"
#include "platform/clock.h"

namespace vorth::test {

struct ScriptedLine {
    std::deque<std::string> input;  // each entry arrives as one read
    std::string output;
    int writes = 0;
    bool hang_up_when_done = true;
    bool refuse_writes = false;  // the line is dead for output too
    FixedClock* clock = nullptr;  // moved on by each silent wait
};

class ScriptedConnection final : public Connection {
public:
    explicit ScriptedConnection(ScriptedLine& line) : line_(line) {}
    ReadResult read(std::string& out, int timeout_ms) override;
    bool write(std::string_view bytes) override;

private:
    ScriptedLine& line_;
};

}  // namespace vorth::test
