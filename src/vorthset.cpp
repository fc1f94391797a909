// vorthset: the sysop's setup utility for the game directory it is run in.
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "setup/setup_program.h"

int main() {
    vorth::SystemClock clock;
    vorth::GameDir dir(".");
    return vorth::run_vorthset(dir, clock);
}
