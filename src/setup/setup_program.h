#pragma once
// The program body of vorthset: the local console, the main menu, and a clean console afterwards
// however the run ends.
#include "platform/clock.h"
#include "platform/game_dir.h"

namespace vorth {

struct SetupIo {
    int in_fd = 0;
    int out_fd = 1;
    int err_fd = 2;
};

// Returns the program's exit code: 0 when the sysop quit or the console went away, 1 when a file
// of the game directory could not be read or written.
int run_vorthset(const GameDir& dir, const Clock& clock, SetupIo io = {});

}  // namespace vorth
