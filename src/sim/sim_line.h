#pragma once
// The simulated caller's end of the line: every read the door waits on asks the policy for the
// next keys, with everything sent so far and the current screen in view. A look for a waiting key
// (a battle's pace) finds none, and the terminal answers the door's height question at once, as a
// real one does.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/connection.h"

namespace vorth::sim {

// The text of the caller's current screen, kept as the door writes instead of read again from the
// whole visit at every key: what was sent since the last clear, sequences removed, a backspace
// taking back the character before it. It reads as current_screen() of the output: a screen longer
// than kScreenLookBack bytes is read from its last ones.
class ScreenText {
public:
    // `output` is everything sent so far, of which the last `added` bytes are new.
    void add(std::string_view output, std::size_t added);
    std::string_view text(std::string_view output);

private:
    void take(std::string_view bytes);
    enum class State { Text, Escape, Sequence } state_ = State::Text;
    std::string text_;
    std::size_t cleared_at_ = 0;  // where in the output the screen began
    std::unique_ptr<ScreenText> far_;  // a screen longer than a caller looks through, cut as it is cut
    std::size_t far_size_ = 0;    // the output's size when far_ was made
};

struct SimLine {
    std::string output;
    ScreenText screen;
    std::string keys;  // everything typed this visit, for a breach report
    // Given the output so far and the screen it leaves, the next keys; none: the caller hangs up.
    std::function<std::optional<std::string>(std::string_view output, std::string_view screen)> next_keys;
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
