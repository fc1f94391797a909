#include "setup/reset_game.h"

#include <filesystem>
#include <string>

#include "core/text.h"
#include "door/door.h"
#include "door/keys.h"
#include "platform/game_dir.h"
#include "platform/record_write.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

constexpr int kQuestionRow = 11;

// In this order; PLAYER.* takes the backup of the player file with it.
constexpr std::string_view kDataFiles[] = {"NEWS*.DAT", "MAIL*.DAT", "PLAYER.*",   "SEARCH*.DAT", "SHOP.DAT",
                                           "TIME.DAT",  "CRIER.DAT", "PLYRNEWS.*", "COMBAT.DAT"};

// The name is a fixed literal, never anything typed, so the reset can only ever move one level
// down into a directory the sysop made on purpose.
GameDir reset_directory(const GameDir& dir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir.path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (equals_ignoring_case(name, kResetSubdirectory) && it->is_directory(error))
            return GameDir(it->path().string());
    }
    return dir;
}

bool answered_yes(Door& door) {
    for (;;) {
        int key = door.read_key();
        if (key == kKeyEnter || key == 'n' || key == 'N') return false;
        if (key == 'y' || key == 'Y') return true;
    }
}

}  // namespace

void reset_data_files(const GameDir& dir) {
    const GameDir work = reset_directory(dir);
    for (std::string_view pattern : kDataFiles) work.remove_matching(pattern);
    // A killed node's unfinished record write is the deleted files' and must not land on new ones.
    remove_record_intents(work.path());
    work.remove_orphaned_scratch();
    work.write_lines("CRIER.DAT", work.read_lines("CRIER.BAK").value_or(std::vector<std::string>{}));
}

void reset_game(Door& door, const GameDir& dir) {
    door.go_to(1, kQuestionRow);
    show_text(door, "`9Reset All Data files (`!y/N`9)?");
    if (!answered_yes(door)) return;
    show_line(door);
    show_line(door, "`9Erasing Data Files, please wait...");
    door.flush();
    reset_data_files(dir);
    show_line(door);
    show_line(door, "`9Done.  The game has been reset.");
    setup_more_prompt(door);
}

}  // namespace vorth
