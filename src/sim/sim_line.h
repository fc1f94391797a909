#pragma once
// The simulated caller's end of the line: every read the door waits on asks the policy for the
// next keys, with everything sent so far in view. A look for a waiting key (a battle's pace) finds
// none, and the terminal answers the door's height question at once, as a real one does.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "door/connection.h"

namespace vorth::sim {

struct SimLine {
    std::string output;
    std::string keys;  // everything typed this visit, for a breach report
    // Given the output so far, the next keys; none: the caller hangs up.
    std::function<std::optional<std::string>(std::string_view output)> next_keys;
    std::size_t reads = 0;
    std::size_t read_limit = 4000;  // a visit still reading after this many keys never ends
    bool runaway = false;
    // A caller shown this much in one visit without a key asked of it (a battle of two huge armies
    // runs round after round) hangs up, as a bored one would, before the season's memory runs out.
    std::size_t output_limit = std::size_t{256} << 20;
    bool hung_up = false;
};

class SimConnection final : public Connection {
public:
    explicit SimConnection(SimLine& line) : line_(line) {}
    ReadResult read(std::string& out, int timeout_ms) override;
    bool write(std::string_view bytes) override;

private:
    SimLine& line_;
    std::string answer_;
};

}  // namespace vorth::sim
