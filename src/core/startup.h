#pragma once
// The program body of vorthelion: from the command line to the end of the visit.
#include "platform/clock.h"
#include "platform/game_dir.h"

namespace vorth {

struct ProgramIo {
    int in_fd = 0;
    int out_fd = 1;
    int err_fd = 2;
};

// Returns the program's exit code.
int run_vorthelion(int argc, const char* const* argv, const GameDir& dir, const Clock& clock, ProgramIo io = {});

}  // namespace vorth
