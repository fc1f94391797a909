// The setup utility from its main menu, with keys nobody would type, over node files and a
// GAME.DAT as hand edits, other versions and damaged disks leave them. Whatever it is given, the
// utility ends its own way, keeps every line it writes readable whole, and writes node files that
// read back to themselves: passing through a node screen without a change changes nothing, and a
// BBS type picked from its list is one the door accepts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "core/game_settings.h"
#include "door/door_start.h"
#include "door/node_config.h"
#include "platform/file_error.h"
#include "setup/node_setup.h"
#include "setup/setup_harness.h"
#include "setup/setup_menu.h"
#include "support/caller_output.h"
#include "support/fuzz_input.h"
#include "support/record_edits.h"
#include "support/setup_dir.h"
#include "support/temp_dir.h"
#include "support/visit_dir.h"

namespace {

using namespace vorth;

constexpr const char* kPickedTypes[] = {"QBBS", "PCB12", "WWIV", "PCB15", "RBBS", "PHOENIX", "DOORSYS",
                                        "PCB14", "SPITFIRE", "2AM", "TRIBBS", "LOCAL", "DOOR32"};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "setup: %s\n", why.c_str());
    std::abort();
}

// The node number in a name the setup would write, or -1.
int node_of(const std::string& name) {
    if (name.size() < 9 || name.size() > 13 || name.rfind("NODE", 0) != 0 || !name.ends_with(".DAT")) return -1;
    const std::string digits = name.substr(4, name.size() - 8);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

std::string written_again(const GameDir& from, int node) {
    test::TempDir scratch;
    GameDir out(scratch.path());
    NodeValues values;
    load_node_config(from, node, values);
    write_node_config(out, node, values);
    return scratch.read(node_file_name(node));
}

// `given`: the file is as the input gave it, untouched by the utility.
void check_node_file(const GameDir& dir, const test::TempDir& files, const std::string& name, int node, bool given) {
    const std::string bytes = files.read(name);
    if (!given)
        for (std::size_t start = 0; start < bytes.size();) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::size_t length = end - start;
            if (length > 0 && bytes[end - 1] == '\r') --length;
            if (length > kMaxLineLength) fail(name + ": a line too long to be read back whole");
            start = end + 1;
        }
    // Once through the setup, a node file is what the setup makes of it.
    const std::string once = written_again(dir, node);
    test::TempDir twice_dir;
    twice_dir.write(name, once);
    if (written_again(GameDir(twice_dir.path()), node) != once) fail(name + ": reads back as a different file");

    if (given) return;
    NodeValues values;
    load_node_config(dir, node, values);
    bool picked = false;
    for (const char* type : kPickedTypes) picked = picked || values.bbs_type == type;
    if (!picked) return;
    const NodeConfigResult parsed = parse_node_config(*dir.read_lines(name), name);
    if (!parsed.config) {
        // Only the sysop's own lines, kept after the six the setup writes, may be refused.
        const std::string prefix = name + " line ";
        if (parsed.error.rfind(prefix, 0) != 0) fail("the door refuses " + name + ": " + parsed.error);
        if (std::stoi(parsed.error.substr(prefix.size())) <= 6) fail("the door refuses " + name + ": " + parsed.error);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput in = fuzz::split_fuzz_input(std::span(data, size));
    test::SetupHarness h;
    std::string settings_edits;
    bool short_settings = false;
    std::map<std::string, std::string> given_nodes;
    for (const fuzz::FuzzFile& f : in.files) {
        const int n = f.tag >> 4;
        switch (static_cast<fuzz::SetupFile>(f.tag & 15)) {
            case fuzz::SetupFile::Node:
                h.dir.write(node_file_name(n), f.bytes);
                given_nodes[node_file_name(n)] = f.bytes;
                break;
            case fuzz::SetupFile::Settings:
                h.dir.write(kGameSettingsFile, f.bytes);
                short_settings = f.bytes.size() < kGameSettingsSize;
                break;
            case fuzz::SetupFile::SettingsEdits: settings_edits += f.bytes; break;
            case fuzz::SetupFile::CrierBackup: h.dir.write("CRIER.BAK", f.bytes); break;
            case fuzz::SetupFile::ResetPlayers:
                std::filesystem::create_directory(h.dir.file("%vorthln%"));
                h.dir.write("%vorthln%/PLAYER.DAT", f.bytes);
                break;
            default: break;
        }
    }
    if (!settings_edits.empty()) {
        short_settings = false;
        h.dir.write(kGameSettingsFile,
                    fuzz::as_text(fuzz::edited_record(game_settings_layout(), GameSettings{}, settings_edits)));
    }
    h.line.reads_after_end_limit = 64;

    try {
        h.run(in.keys, [&] { setup_main_menu(*h.door, h.game_dir, h.clock); });
    } catch (const FatalFileError& e) {
        // A GAME.DAT too short to hold its record ends the utility, as it ends the game; no other
        // file of a scratch directory can fail.
        if (!short_settings) fail(std::string("a file error: ") + e.what());
    } catch (const std::exception& e) {
        fail(std::string("an exception got out of the utility: ") + e.what());
    }
    // Node files and GAME.DAT reach the sysop's screen as text.
    fuzz::require_own_controls(h.line.output, true, "setup");
    if (h.door->column() < 1 || h.door->column() > 80 || h.door->row() < 1 || h.door->row() > h.door->screen_rows())
        fail("the door lost the cursor");

    for (const auto& entry : std::filesystem::directory_iterator(h.dir.path())) {
        const std::string name = entry.path().filename().string();
        if (!equals_ignoring_case(name.substr(0, 4), "NODE")) continue;
        const int node = node_of(name);
        if (node < 0) fail("a node file of a name the door never reads: " + name);
        if (node > kMaxNode) fail("a node number too long for a file name: " + name);
        const auto it = given_nodes.find(name);
        check_node_file(h.game_dir, h.dir, name, node, it != given_nodes.end() && it->second == h.dir.read(name));
    }
    return 0;
}
