#pragma once
// A door on a scripted line in a scratch game directory, with a fixed clock, and a visit on top of
// it: the setting for in-process tests of anything that talks to the caller.
#include <memory>
#include <string>

#include "core/visit.h"
#include "door/door.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "support/scripted_connection.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace vorth::test {

// Tuesday 22 December 2026, 12:00.
inline CalendarDate test_date() { return CalendarDate{2026, 12, 22, 2, 12, 0, 0}; }

class DoorHarness {
public:
    explicit DoorHarness(DoorSettings settings = {}) : clock(test_date(), 1'800'000'000), game_dir(dir.path()) {
        line.clock = &clock;
        door = std::make_unique<Door>(std::make_unique<ScriptedConnection>(line), clock, settings, game_dir);
    }
    // Each call arrives at the door as one read.
    void type(const std::string& bytes) { line.input.push_back(bytes); }
    // The screen as the caller's terminal shows everything sent so far.
    std::unique_ptr<VtermScreen> screen() const {
        auto s = std::make_unique<VtermScreen>();
        s->feed(line.output);
        return s;
    }

    TempDir dir;
    FixedClock clock;
    ScriptedLine line;
    GameDir game_dir;
    std::unique_ptr<Door> door;
};

class VisitHarness : public DoorHarness {
public:
    explicit VisitHarness(DoorSettings settings = {}) : DoorHarness(settings), visit(*door, game_dir, clock) {
        door->set_program_name(kProgramName);
    }
    void set_ansi(bool ansi) {
        visit.ansi_mode = ansi;
        door->set_ansi(ansi);
    }
    Visit visit;
};

}  // namespace vorth::test
