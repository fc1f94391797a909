#include "setup/setup_program.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "door/connection.h"
#include "door/door.h"
#include "door/door_start.h"
#include "door/signals.h"
#include "platform/file_error.h"
#include "setup/setup_menu.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

// The sysop sits at the console for as long as the work takes: no idle timeout, and a time limit
// nobody reaches (the door warns shortly before its limit, so it must never come near).
constexpr std::int64_t kConsoleSeconds = std::int64_t{10} * 365 * 24 * 3600;

void write_raw(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;  // a console that is gone needs no tidying
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int run_vorthset(const GameDir& dir, const Clock& clock, SetupIo io) {
    install_door_signals();
    DoorSettings settings;
    settings.utf8 = ::isatty(io.out_fd) && locale_wants_utf8();
    settings.seconds_left = kConsoleSeconds;
    settings.idle_seconds = 0;
    auto door = std::make_unique<Door>(std::make_unique<StdioConnection>(io.in_fd, io.out_fd), clock, settings, dir);
    door->set_ansi(true);
    door->set_program_name(kSetupName);

    std::string error;
    try {
        setup_main_menu(*door, dir, clock);
    } catch (const VisitEnded&) {
        // The console closed or the program was told to stop: nothing is left half-written,
        // because every file is replaced whole.
    } catch (const FatalFileError& e) {
        error = e.what();
    }
    if (!door->ended()) {
        try {
            door->set_colour(7);
            door->clear_screen();
            door->flush();
        } catch (const VisitEnded&) {
        }
    } else {
        // The door sends nothing once it has ended, but a console that is still there should not be
        // left in our colours.
        write_raw(io.out_fd, "\x1b[0m\r\n");
    }
    door->finish(std::nullopt);
    door.reset();  // gives the console back its own settings before anything is printed on it
    if (error.empty()) return 0;
    write_raw(io.err_fd, "vorthset: " + error + "\n");
    return 1;
}

}  // namespace vorth
