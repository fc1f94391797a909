#include "setup/setup_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "door/connection.h"
#include "door/door.h"
#include "platform/file_error.h"
#include "setup/game_check.h"
#include "setup/init_game.h"
#include "setup/realm_editor.h"
#include "setup/record_dump.h"

namespace vorth {

namespace {

void say(int fd, const std::string& text) {
    std::string_view bytes = text;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

constexpr const char* kUsage =
    "usage: vorthset              the setup menu, in the game directory\n"
    "       vorthset init DIR     lay out a new game directory\n"
    "       vorthset check        report what the game files hold that the game must read around\n"
    "       vorthset edit         list the realms\n"
    "       vorthset edit N       show realm N's fields\n"
    "       vorthset edit N F=V   set realm N's field F to V (several may follow)\n"
    "       vorthset edit N --erase   erase realm N as the game does\n"
    "       vorthset dump [--json] FILE [N]   records as name = value lines (or JSON)\n"
    "       vorthset repair       make those readings permanent (dated backups first; only while no one plays)\n";

// The erase's record operations are written against a door; from the shell it leads nowhere.
bool erase_from_shell(const GameDir& dir, const Clock& clock, int realm) {
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0) throw FatalFileError("/dev/null", "open", errno);
    bool erased = false;
    try {
        DoorSettings settings;
        settings.idle_seconds = 0;
        Door door(std::make_unique<StdioConnection>(nothing, nothing), clock, settings, dir);
        erased = erase_realm(door, dir, clock, realm);
        door.finish(std::nullopt);
    } catch (...) {
        ::close(nothing);
        throw;
    }
    ::close(nothing);
    return erased;
}

}  // namespace

int run_vorthset_command(int argc, const char* const* argv, const GameDir& dir, const Clock& clock, SetupIo io) {
    if (argc < 2) return run_vorthset(dir, clock, io);
    const std::string command = argv[1];
    if (command == "init") {
        if (argc != 3 || argv[2][0] == '\0') {
            say(io.err_fd, std::string("vorthset: init needs the new game directory: vorthset init DIR\n"));
            return 2;
        }
        InitResult result;
        try {
            result = init_game_directory(find_game_template(argv[0]), argv[2]);
        } catch (const FatalFileError& e) {
            result.message = e.what();
        }
        say(result.ok ? io.out_fd : io.err_fd, (result.ok ? "" : "vorthset: ") + result.message + "\n");
        return result.ok ? 0 : 1;
    }
    if (command == "check" || command == "repair") {
        if (argc != 2) {
            say(io.err_fd, "vorthset: " + command + " takes no arguments; run it in the game directory.\n");
            return 2;
        }
        try {
            if (command == "check") {
                const auto findings = check_game(dir, clock);
                for (const auto& f : findings)
                    for (const auto& line : finding_lines(f)) say(io.out_fd, line + "\n");
                say(io.out_fd, findings.empty() ? std::string("All game files read cleanly.\n")
                                                : std::to_string(findings.size()) +
                                                      " thing(s) the game reads around; vorthset repair fixes them.\n");
                return findings.empty() ? 0 : 1;
            }
            const RepairResult r = repair_game(dir, clock);
            if (r.refused) {
                say(io.err_fd, "vorthset: repair refused: " + r.message + "\n");
                return 1;
            }
            for (const auto& f : r.fixed)
                for (const auto& line : finding_lines(f, "fixed ")) say(io.out_fd, line + "\n");
            for (const auto& b : r.backups) say(io.out_fd, "backup " + b + "\n");
            say(io.out_fd, r.fixed.empty() ? std::string("Nothing to repair.\n")
                                           : "Repaired " + std::to_string(r.fixed.size()) + " thing(s).\n");
            return 0;
        } catch (const FatalFileError& e) {
            say(io.err_fd, std::string("vorthset: ") + e.what() + "\n");
            return 1;
        }
    }
    if (command == "dump") {
        bool json = false;
        std::vector<std::string> rest;
        for (int k = 2; k < argc; ++k) {
            if (std::string(argv[k]) == "--json") json = true;
            else rest.emplace_back(argv[k]);
        }
        std::optional<int> record;
        if (rest.size() == 2) {
            char* end = nullptr;
            const long n = std::strtol(rest[1].c_str(), &end, 10);
            if (rest[1].empty() || *end != '\0' || n < 1 || n > 1000000) {
                say(io.err_fd, "vorthset: \"" + rest[1] + "\" is not a record number (counted from 1).\n");
                return 2;
            }
            record = static_cast<int>(n);
        }
        if (rest.empty() || rest.size() > 2) {
            say(io.err_fd, "vorthset: dump needs a file: vorthset dump [--json] FILE [N]\n");
            return 2;
        }
        try {
            const DumpResult d = dump_game_file(dir, rest[0], record, json);
            say(d.ok ? io.out_fd : io.err_fd, d.ok ? d.text : "vorthset: " + d.text + "\n");
            return d.ok ? 0 : 1;
        } catch (const FatalFileError& e) {
            say(io.err_fd, std::string("vorthset: ") + e.what() + "\n");
            return 1;
        }
    }
    if (command == "edit") {
        try {
            if (argc == 2) {
                const auto lines = realm_list(dir);
                for (const auto& l : lines) say(io.out_fd, l + "\n");
                if (lines.empty()) say(io.out_fd, "No realms yet.\n");
                return 0;
            }
            const auto node = std::string(argv[2]);
            char* end = nullptr;
            const long realm = std::strtol(node.c_str(), &end, 10);
            if (node.empty() || *end != '\0' || realm < 1 || realm > 32767) {
                say(io.err_fd, "vorthset: \"" + node + "\" is not a realm number (see vorthset edit).\n");
                return 2;
            }
            const int n = static_cast<int>(realm);
            if (argc == 3) {
                const auto lines = realm_form(dir, n);
                if (lines.empty()) {
                    say(io.err_fd, "vorthset: there is no realm " + node + ".\n");
                    return 1;
                }
                for (const auto& l : lines) say(io.out_fd, l + "\n");
                return 0;
            }
            if (argc == 4 && std::string(argv[3]) == "--erase") {
                if (!erase_from_shell(dir, clock, n)) {
                    say(io.err_fd, "vorthset: there is no realm " + node + ".\n");
                    return 1;
                }
                say(io.out_fd, "realm " + node + " erased\n");
                return 0;
            }
            int code = 0;
            for (int k = 3; k < argc; ++k) {
                const std::string change = argv[k];
                const auto eq = change.find('=');
                if (eq == std::string::npos || eq == 0) {
                    say(io.err_fd, "vorthset: \"" + change + "\" is not FIELD=VALUE.\n");
                    code = 2;
                    continue;
                }
                const std::string why = set_realm_field(dir, n, change.substr(0, eq), change.substr(eq + 1));
                if (why.empty()) {
                    say(io.out_fd, "realm " + node + ": " + change + "\n");
                } else {
                    say(io.err_fd, "vorthset: " + change + " refused: " + why + "\n");
                    code = 1;
                }
            }
            return code;
        } catch (const FatalFileError& e) {
            say(io.err_fd, std::string("vorthset: ") + e.what() + "\n");
            return 1;
        }
    }
    if (command == "--help" || command == "-h") {
        say(io.out_fd, kUsage);
        return 0;
    }
    say(io.err_fd, "vorthset: unknown command \"" + command + "\".\n" + kUsage);
    return 2;
}

}  // namespace vorth
