#include "door/command_line.h"

#include "door/door_start.h"

namespace vorth {

const char* const kCommandLineUsage =
    "usage: vorthelion                        play at the console, in the game directory\n"
    "       vorthelion N                      node N: its drop file found through NODE<N>.DAT\n"
    "       vorthelion N --dropfile PATH      node N with this drop file (-d PATH); its type from\n"
    "                    [--type WORD]        its name, or WORD: DOOR32, DOORSYS, QBBS, WWIV, PCB15, ...\n"
    "       vorthelion --maintenance          the day's rollover with no caller, for a timed event\n";

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    auto fail = [&line](std::string why) {
        line.error = std::move(why);
        return line;
    };
    std::string type_word;
    bool node_seen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value_of = [&](const std::string& option) -> std::optional<std::string> {
            if (arg == option) {
                if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
                return args[++i];
            }
            return arg.substr(option.size() + 1);  // --option=value
        };
        if (arg == "--dropfile" || arg == "-d" || arg.starts_with("--dropfile=")) {
            auto path = value_of(arg == "-d" ? "-d" : "--dropfile");
            if (!path || path->empty()) return fail(arg + " needs the drop file's path after it.");
            line.drop_file = *path;
        } else if (arg == "--type" || arg.starts_with("--type=")) {
            auto word = value_of("--type");
            if (!word || word->empty()) return fail("--type needs a BBS type word after it (DOOR32, DOORSYS, ...).");
            type_word = *word;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
            return line;
        } else if (arg == "--maintenance") {
            line.maintenance = true;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return fail("unknown option \"" + arg + "\" (vorthelion --help lists them).");
        } else if (!node_seen) {
            node_seen = true;
            // An empty first argument is how a BBS without a node number starts a local visit.
            if (arg.empty()) continue;
            line.node = parse_node_argument(arg);
            if (!line.node) return fail("\"" + arg + "\" is not a node number (decimal digits, 0 to 99999).");
        } else {
            return fail("unexpected argument \"" + arg + "\".");
        }
    }
    if (line.maintenance && (line.node || !line.drop_file.empty() || !type_word.empty()))
        return fail("--maintenance takes no node or drop file: it plays no visit.");
    if (!type_word.empty()) {
        line.drop_type = bbs_type_from_word(type_word);
        if (!line.drop_type || *line.drop_type == BbsType::Local)
            return fail("--type " + type_word + " is not a BBS type with a drop file (DOOR32, DOORSYS, QBBS, RBBS, "
                        "WWIV, PCB12, PCB14, PCB15, PHOENIX, SPITFIRE, 2AM, TRIBBS).");
        if (line.drop_file.empty()) return fail("--type needs --dropfile PATH as well.");
    }
    if (!line.drop_file.empty()) {
        if (!line.node) return fail("--dropfile needs the node number first (vorthelion N --dropfile PATH).");
        if (!line.drop_type) line.drop_type = bbs_type_from_file_name(line.drop_file);
        if (!line.drop_type)
            return fail("cannot tell the drop file's type from its name \"" + line.drop_file +
                        "\": add --type DOOR32 (or DOORSYS, QBBS, WWIV, PCB15, ...).");
    }
    return line;
}

}  // namespace vorth
