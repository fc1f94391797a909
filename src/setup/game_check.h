#pragma once
// `vorthset check` and `vorthset repair`: what the game's files hold that the game has to read
// around (a file cut short, a deity out of range, a link to a free or missing record, a negative
// store, a malformed mailbox item, a news or crier line the screen would not show as written),
// found without changing anything, and made permanent the way the game already reads them.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/game_dir.h"

namespace vorth {

struct CheckFinding {
    std::string file;    // as the game names it: PLAYER.DAT, COMBAT.DAT, MAIL3.DAT
    std::string record;  // "realm 2 (Zeus)", "siege record 4", "message 3", "line 12"; empty for the whole file
    std::string field;   // the field list's name of the field, when the finding is about one
    std::string what;    // what is wrong, and what the game reads instead
};

// The finding as lines of at most `width` columns for the sysop's terminal, the first starting
// with `lead`, the rest indented.
std::vector<std::string> finding_lines(const CheckFinding& finding, const std::string& lead = {},
                                       std::size_t width = 79);

std::vector<CheckFinding> check_game(const GameDir& dir, const Clock& clock);

struct RepairResult {
    bool refused = false;           // a visit is running, or another repair: nothing was changed
    std::string message;            // why it was refused
    std::vector<CheckFinding> fixed;
    std::vector<std::string> backups;  // the dated copies made before each file was changed
};

// Only while no visit is running: every visit holds the in-game guard shared for as long as it
// runs, and the repair takes it whole without waiting, then the rollover's guard, so that neither
// a caller nor a rollover starts while files are rewritten.
RepairResult repair_game(const GameDir& dir, const Clock& clock);

}  // namespace vorth
