#pragma once
// Bringing the door up for one caller: the node file, the drop file it names, the connection, the
// log. Everything that can be wrong with them is reported as a message before any game file is
// touched.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/node_config.h"
#include "platform/clock.h"
#include "platform/game_dir.h"

namespace vorth {

// True when the console's locale is UTF-8, so the CP437 output must be translated for it.
bool locale_wants_utf8();

// The node number from the command line: decimal digits only, at most 99999, because it becomes
// part of file names.
std::optional<int> parse_node_argument(std::string_view argument);

// The node file's name: node0.dat for local play, NODE<n>.DAT otherwise (looked up ignoring case).
std::string node_file_name(std::optional<int> node);

struct DoorLaunch {
    GameDir game_dir;
    std::optional<int> node;  // none: local play on the console
    // The drop file the command line named: it replaces the node file's BBSTYPE and BBSDROP, and
    // the node file, which then need not exist, only adds its own settings.
    std::string drop_file;
    std::optional<BbsType> drop_type;
    std::string program_name;
    const Clock* clock = nullptr;
    int in_fd = 0;
    int out_fd = 1;
};

struct DoorStart {
    std::unique_ptr<Door> door;
    std::string error;  // why the door could not start, for the console and the log
};

// Every refusal is logged: to the log the node file names, or to the default one without it.
DoorStart start_door(const DoorLaunch& launch);

// The log start-up writes to before the door is up: the one `node_file` names, or the default log
// when it is empty, missing or unreadable.
Log start_log(const GameDir& dir, const std::string& node_file, const Clock* clock, int node);

// Tells the caller why the door will not start. With a pause, the message stays until a key or
// until `pause_ms` have passed (or the line drops): a BBS clears the screen as soon as the door
// ends, and a message nobody could read helps nobody.
void show_refusal(int in_fd, int out_fd, std::string_view message, int pause_ms);

}  // namespace vorth
