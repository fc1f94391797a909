#include "door/key_decoder.h"

namespace vorth {

namespace {
// A CSI sequence longer than this is garbage; give up on it rather than eat the caller's typing.
constexpr int kMaxCsiLength = 16;

int arrow(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A': return kKeyUp;
        case 'B': return kKeyDown;
        case 'C': return kKeyRight;
        case 'D': return kKeyLeft;
        default: return 0;
    }
}
}  // namespace

void KeyDecoder::ground(std::uint8_t byte, std::vector<int>& keys) {
    switch (byte) {
        case 13:
            keys.push_back(kKeyEnter);
            state_ = State::AfterCr;
            return;
        case 10: keys.push_back(kKeyEnter); return;
        case 8:
        case 127: keys.push_back(kKeyBackspace); return;
        case 3: keys.push_back(kKeyCtrlC); return;
        case 27: state_ = State::Escape; return;
        default: break;
    }
    // Printable CP437 only; 255 is the telnet escape and a non-breaking blank nobody types.
    if ((byte >= 32 && byte < 127) || (byte >= 128 && byte < 255)) keys.push_back(byte);
}

void KeyDecoder::feed(std::uint8_t byte, std::vector<int>& keys) {
    switch (state_) {
        case State::Ground: ground(byte, keys); return;
        case State::AfterCr:
            state_ = State::Ground;
            if (byte == 10 || byte == 0) return;  // the rest of a CR LF or CR NUL Enter
            ground(byte, keys);
            return;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
                csi_length_ = 0;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else {
                state_ = State::Ground;  // ESC followed by a key: drop the ESC, keep the key
                ground(byte, keys);
            }
            return;
        case State::Csi:
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::Ground;
                if (csi_length_ == 0)
                    if (int k = arrow(byte)) keys.push_back(k);
                return;  // Home, End, F-keys and the like end here, unused
            }
            if (++csi_length_ > kMaxCsiLength) state_ = State::Ground;
            return;
        case State::Ss3:
            state_ = State::Ground;
            if (int k = arrow(byte)) keys.push_back(k);
            return;
    }
}

void KeyDecoder::timeout() {
    if (state_ != State::AfterCr) state_ = State::Ground;
}

}  // namespace vorth
