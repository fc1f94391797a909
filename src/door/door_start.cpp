#include "door/door_start.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "door/signals.h"
#include "platform/file_error.h"

namespace vorth {

namespace {

constexpr std::int64_t kDefaultMinutes = 60;
constexpr std::int64_t kLocalMinutes = 24 * 60;
constexpr std::int64_t kMostMinutes = 24 * 60;
constexpr const char* kDefaultLogFile = "VORTHLN.LOG";

// The node file's BBSDROP value as a directory to look in. Sysops on DOS wrote "C:\BBS\" and
// sysops here write "/bbs/node1/"; either way one separator ends it.
std::string drop_directory(std::string value) {
    while (!value.empty() && (value.back() == '\\' || value.back() == '/')) value.pop_back();
    return value + "/";
}

// Asks the sysop at the console who is playing.
bool ask_local_name(Door& door) {
    for (int tries = 0; tries < 5; ++tries) {
        door.write("Please enter your name (first and last): ");
        std::string typed = door.read_line(60);
        DropInfo info;
        if (split_caller_name(typed, info)) {
            door.set_caller(info.first_name, info.last_name);
            return true;
        }
    }
    return false;
}

}  // namespace

// Read from the variables themselves rather than by loading the locale: that costs a start-up
// a dozen file opens, and says "not UTF-8" on a host that lacks the locale the terminal is set to.
bool locale_wants_utf8() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = std::getenv(variable);
        if (name && *name) break;
    }
    if (!name) return false;
    // language_TERRITORY.codeset@modifier, the codeset spelled UTF-8, utf8, UTF8, ...
    std::string_view locale = name;
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string letters;
    for (char c : codeset)
        if (c != '-') letters += c;
    return equals_ignoring_case(letters, "utf8");
}

std::optional<int> parse_node_argument(std::string_view argument) {
    if (argument.empty() || argument.size() > 5) return std::nullopt;
    int node = 0;
    for (char c : argument) {
        if (c < '0' || c > '9') return std::nullopt;
        node = node * 10 + (c - '0');
    }
    return node;
}

std::string node_file_name(std::optional<int> node) {
    return node ? "NODE" + std::to_string(*node) + ".DAT" : "node0.dat";
}

Log start_log(const GameDir& dir, const std::string& node_file, const Clock* clock, int node) {
    std::string file = kDefaultLogFile;
    if (!node_file.empty()) {
        try {
            if (auto lines = dir.read_lines(node_file)) file = parse_node_config(*lines, node_file).log_file;
        } catch (const FatalFileError&) {
            // An unreadable node file is refused on its own; its refusal still goes to the default log.
        }
    }
    return Log(dir, file, clock, node);
}

DoorStart start_door(const DoorLaunch& launch) {
    DoorStart result;
    const std::string node_file = node_file_name(launch.node);
    Log log(launch.game_dir, kDefaultLogFile, launch.clock, launch.node.value_or(0));
    auto refuse = [&](std::string why) {
        log.line("refused: " + why);
        result.door.reset();
        result.error = std::move(why);
        return std::move(result);
    };
    const bool named_drop = launch.node && !launch.drop_file.empty() && launch.drop_type;
    auto lines = launch.game_dir.read_lines(node_file);
    if (!lines && !named_drop) {
        return refuse("Cannot find the node file " + node_file + " in " + launch.game_dir.path() +
                      " (run vorthset to create it, or give the drop file: vorthelion N --dropfile PATH).");
    }
    NodeConfigResult parsed = lines ? parse_node_config(*lines, node_file) : NodeConfigResult{NodeConfig{}, {}};
    log = Log(launch.game_dir, parsed.log_file, launch.clock, launch.node.value_or(0));
    if (!parsed.config) return refuse(parsed.error);
    NodeConfig config = *parsed.config;
    if (named_drop) config.bbs_type = launch.drop_type;
    // A node the BBS starts must say which drop file to read; taking it for the console would let
    // whoever sits on that node type any player's name.
    if (launch.node && !config.bbs_type) {
        return refuse(node_file + " names no BBS type: add a BBSTYPE line (or the line LOCAL for play at the "
                      "console), or set the node up with vorthset.");
    }

    const bool local = !launch.node || config.bbs_type == BbsType::Local;
    DoorSettings settings;
    settings.idle_seconds = config.idle_seconds;
    settings.utf8 = config.utf8;
    std::unique_ptr<Connection> connection;
    DropInfo caller;
    std::string source = "the local console";

    if (local) {
        settings.utf8 = config.utf8 || (::isatty(launch.out_fd) && locale_wants_utf8());
        settings.seconds_left = (config.max_minutes > 0 ? config.max_minutes : kLocalMinutes) * 60;
        connection = std::make_unique<StdioConnection>(launch.in_fd, launch.out_fd);
        if (!config.local_name.empty() && !split_caller_name(config.local_name, caller)) {
            return refuse(node_file + ": LOCALNAME holds no usable name.");
        }
    } else {
        if (!named_drop && config.drop_path.empty()) {
            return refuse(node_file + " names no drop file directory: add a BBSDROP line with the directory the BBS "
                          "writes its drop file in.");
        }
        DropResult drop = named_drop ? read_drop_file_at(launch.drop_file, *config.bbs_type)
                                     : read_drop_file(drop_directory(config.drop_path), *config.bbs_type, *launch.node);
        if (!drop.info) return refuse(drop.error);
        caller = *drop.info;
        std::int64_t seconds = caller.seconds_left;
        if (seconds <= 0) seconds = kDefaultMinutes * 60;  // the BBS gave nothing usable
        seconds = std::min(seconds, kMostMinutes * 60);
        if (config.max_minutes > 0) seconds = std::min<std::int64_t>(seconds, config.max_minutes * 60);
        settings.seconds_left = seconds;
        settings.screen_rows = caller.screen_rows;
        source = drop.file;
        if (caller.link == LinkKind::Socket && is_usable_socket(caller.socket_handle)) {
            connection = std::make_unique<SocketConnection>(caller.socket_handle, true);
            source += " over its socket";
        } else {
            // No socket handed over (or one we cannot use): the BBS runs us on a pty or pipes.
            connection = std::make_unique<StdioConnection>(launch.in_fd, launch.out_fd);
        }
    }

    result.door = std::make_unique<Door>(std::move(connection), *launch.clock, settings, launch.game_dir, log);
    Door& door = *result.door;
    door.set_program_name(launch.program_name);
    door.set_local_mode(!launch.node);
    if (!caller.first_name.empty()) {
        door.set_caller(caller.first_name, caller.last_name);
    } else if (!ask_local_name(door)) {
        return refuse("No player name given.");
    }
    std::string who = door.first_name() + (door.last_name().empty() ? "" : " " + door.last_name());
    // Written while the caller reads the first screen, not before it.
    door.after_first_output([log, line = "caller " + who + " via " + source + ", " +
                                         std::to_string(settings.seconds_left / 60) + " minutes left"] { log.line(line); });
    return result;
}

void show_refusal(int in_fd, int out_fd, std::string_view message, int pause_ms) {
    if (pause_ms <= 0) {
        std::string line = std::string(message) + "\n";
        ssize_t ignored = ::write(out_fd, line.data(), line.size());
        (void)ignored;
        return;
    }
    // The terminal goes raw before the message is shown: a single key, without Enter, is enough to
    // go on, however quickly the caller presses it.
    StdioConnection line(in_fd, out_fd);
    line.write(std::string(message) + "\r\n");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause_ms);
    for (;;) {
        if (pending_door_signal() != 0) return;  // the caller hung up, or the BBS wants the node back
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return;
        std::string typed;
        const ReadResult r = line.read(typed, static_cast<int>(left));
        if (r == ReadResult::Data || r == ReadResult::Closed) return;
    }
}

}  // namespace vorth
