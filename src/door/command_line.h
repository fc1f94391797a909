#pragma once
// What the BBS (or the sysop's shell) put on vorthelion's command line:
//   vorthelion                          local play at the console
//   vorthelion N                        node N, its drop file found through NODE<N>.DAT
//   vorthelion N --dropfile PATH        node N, this drop file (-d PATH, --dropfile=PATH); its type
//                [--type WORD]          told by its name or by the node file's BBSTYPE words
//   vorthelion --maintenance            the day's rollover from a timed event, no caller
//   vorthelion --help                   these lines, for the sysop's shell
#include <optional>
#include <string>
#include <vector>

#include "door/drop_file.h"

namespace vorth {

struct CommandLine {
    std::optional<int> node;
    std::string drop_file;  // empty: the node file's BBSDROP directory is searched
    std::optional<BbsType> drop_type;
    bool maintenance = false;
    bool help = false;
    std::string error;  // set when the line cannot be used; the rest is then meaningless
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// What --help prints.
extern const char* const kCommandLineUsage;

}  // namespace vorth
