#pragma once
// The setup utility's screens on a scripted console in a scratch game directory. The console
// hangs up when its script runs out, which ends a screen the way closing the console would.
#include <functional>
#include <string>

#include "door/door.h"
#include "support/door_harness.h"

namespace vorth::test {

class SetupHarness : public DoorHarness {
public:
    SetupHarness() { door->set_ansi(true); }

    // Types the keys, runs the screen, and says whether the screen returned by itself (rather
    // than being cut off by the end of the script).
    bool run(const std::string& keys, const std::function<void()>& screen) {
        if (!keys.empty()) type(keys);
        try {
            screen();
            door->flush();
            return true;
        } catch (const VisitEnded&) {
            return false;
        }
    }
};

inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kUp = "\x1b[A";

inline std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace vorth::test
