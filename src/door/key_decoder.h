#pragma once
// Turns the bytes a terminal sends into keys. Terminals disagree about Enter (CR, LF, CR LF,
// CR NUL) and send arrows as escape sequences; the game wants one Enter, arrow keys, and no other
// control bytes at all.
#include <cstdint>
#include <vector>

#include "door/keys.h"

namespace vorth {

class KeyDecoder {
public:
    // Decodes one byte; any finished keys are appended to `keys`.
    void feed(std::uint8_t byte, std::vector<int>& keys);
    // Called when no byte followed a lone ESC for a while: the ESC is dropped.
    void timeout();
    // An escape sequence is half read and waits for more bytes.
    bool pending() const { return state_ != State::Ground && state_ != State::AfterCr; }

private:
    enum class State { Ground, AfterCr, Escape, Csi, Ss3 };
    void ground(std::uint8_t byte, std::vector<int>& keys);
    State state_ = State::Ground;
    int csi_length_ = 0;
};

}  // namespace vorth
