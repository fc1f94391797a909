#include "game/startup.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/file_text.h"
#include "core/news_files.h"
#include "core/player_store.h"
#include "core/siege_store.h"
#include "core/text.h"
#include "core/visit.h"
#include "door/command_line.h"
#include "door/door_start.h"
#include "door/signals.h"
#include "game/enter_realm.h"
#include "game/exit_handler.h"
#include "game/main_menu.h"
#include "game/maintenance.h"
#include "platform/file_error.h"
#include "platform/game_dir.h"
#include "relations/communications_menu.h"
#include "relations/news.h"

namespace vorth {

namespace {

void print_error(const ProgramIo& io, const std::string& message) {
    show_refusal(io.in_fd, io.err_fd, "vorthelion: " + message, 0);
}

// The run state a realm starts its visit with, once it is entered.
void reset_visit_state(Visit& v) {
    v.search_party = SearchPartyRecord{};
    // The news ends on its own MORE: a second one straight after it would only be a dead key.
    pause_if_unread(v);
    PlayerRecord& p = v.player;
    if (std::int64_t{p.gold_division} + p.armour_division + p.weapon_division > 100) {
        p.gold_division = 40;
        p.armour_division = 30;
        p.weapon_division = 30;
    }
    v.new_player = false;
    v.new_game = false;
}

// Judged on the disk copy, so damage other players did since the last visit counts; civilians
// away on an expedition keep a realm alive.
bool realm_is_alive(Visit& v) {
    const PlayerRecord on_disk = read_player(v, v.player_number);
    return on_disk.land >= 1 && std::int64_t{on_disk.people} + v.search_party.civilians >= 1;
}

GameSettings load_settings_at_start(const GameDir& dir) {
    auto bytes = dir.read_bytes(kGameSettingsFile);
    if (!bytes) throw FatalFileError(kGameSettingsFile, "open", ENOENT);
    if (bytes->size() < kGameSettingsSize) throw FatalFileError(kGameSettingsFile, "read a whole record from", 0);
    return game_settings_layout().decode(*bytes);
}

// Everything from choosing the realm to leaving the main menu.
void play_visit(Visit& v) {
    v.player_number = enter_realm(v);
    if (v.player.land < 1) v.player.land = 1;  // in memory only; the dead check reads the disk copy
    screen_header(v, "Mail Check");
    communications_menu(v, CommunicationsMode::Check);
    show_personal_news(v);
    if (!v.dir.exists(news_file_name(1))) start_news_file(v, 1, true);
    reset_visit_state(v);
    v.siege_land_taken = 0;
    v.siege_victim = -1;
    if (v.dir.exists(search_file_name(v.player_number))) v.search_party = load_search_party(v, v.player_number);
    if (realm_is_alive(v)) {
        main_menu(v);
        save_player(v);
        return;
    }
    show_line(v, "`%You have no people or land, therefore, as a god you have no power.");
    show_line(v, "`%You are dead.  Play again tomorrow, when you can re-establish");
    show_line(v, "`%a new kingdom.");
    more_prompt(v);
}

}  // namespace

VisitEnd run_visit(Visit& v) {
    v.dir.begin_visit();
    VisitEnd end;
    auto fatal = [&](const FatalFileError& e) {
        v.door.log().line(std::string("fatal: ") + e.what());
        end.fatal = e.what();
    };
    try {
        play_visit(v);
    } catch (const VisitEnded& ended) {
        end.reason = ended.reason();
    } catch (const VisitQuit&) {
    } catch (const FatalFileError& e) {
        fatal(e);
    }
    // Whatever ended the visit, the realm is written back once.
    try {
        exit_handler(v);
    } catch (const FatalFileError& e) {
        fatal(e);
    }
    // Whoever takes the terminal back, the BBS or the sysop's shell, starts on a line of its own.
    if (!v.door.ended() && v.door.column() != 1) v.door.write_line();
    return end;
}

int run_vorthelion(int argc, const char* const* argv, const GameDir& dir, const Clock& clock, ProgramIo io) {
    install_door_signals();
    // With an argument the BBS started us and a caller is watching: they get the refusal on screen
    // for a moment. Without one it is the sysop at the console, who has it in their shell.
    const bool from_bbs = argc > 1 && argv[1][0] != '\0' && std::string_view(argv[1]) != "--maintenance";
    auto refuse = [&](const Log& log, const std::string& message) {
        log.line("refused: " + message);
        show_refusal(io.in_fd, io.err_fd, "vorthelion: " + message, from_bbs ? io.refusal_pause_ms : 0);
        return 1;
    };
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!line.error.empty()) {
        refuse(start_log(dir, {}, &clock, 0), line.error);
        return 2;
    }
    if (line.help) {
        const std::string_view usage = kCommandLineUsage;
        return ::write(io.out_fd, usage.data(), usage.size()) == static_cast<ssize_t>(usage.size()) ? 0 : 1;
    }
    if (line.maintenance) return run_maintenance(dir, clock, io);
    const std::optional<int> node = line.node;
    const std::string node_file = node_file_name(node);
    GameSettings settings;
    try {
        settings = load_settings_at_start(dir);
    } catch (const FatalFileError& e) {
        return refuse(start_log(dir, node_file, &clock, node.value_or(0)),
                      std::string(e.what()) + " (run vorthset in the game directory first).");
    }

    DoorLaunch launch{dir, node, line.drop_file, line.drop_type, kProgramName, &clock, io.in_fd, io.out_fd};
    DoorStart started;
    try {
        started = start_door(launch);
    } catch (const VisitEnded&) {
        return 0;  // gone while giving a name at the console: nothing was touched
    } catch (const FatalFileError& e) {
        return refuse(start_log(dir, node_file, &clock, node.value_or(0)), e.what());
    }
    if (!started.door) {
        // start_door has logged it already.
        show_refusal(io.in_fd, io.err_fd, "vorthelion: " + started.error, from_bbs ? io.refusal_pause_ms : 0);
        return 1;
    }
    Door& door = *started.door;
    door.after_first_output([&door, dir] {
        // Rewrites that a killed node left half done would otherwise lie in the directory for good.
        try {
            dir.remove_orphaned_scratch();
        } catch (const FatalFileError& e) {
            door.log().line(std::string("left-over scratch files not cleared: ") + e.what());
        }
    });
    // Held shared while the caller plays, so a sysop's repair that must have the game to itself
    // learns a visit is running instead of rewriting files under it; a killed node lets go with it.
    const GuardLock in_game = dir.shared_guard(Guard::InGame);
    Visit v(door, dir, clock);
    v.settings = settings;
    v.local_mode = !node.has_value();
    v.random.seed(static_cast<std::uint64_t>(clock.epoch_seconds()));

    v.treaty_slots = 5;

    VisitEnd end = run_visit(v);
    if (end.fatal) print_error(io, *end.fatal);
    // A sysop reading the log after a call wants every visit closed, the ordinary way out included.
    else if (!end.reason) door.log().line("Quit to the BBS.");
    door.finish(end.reason);
    return end.fatal ? 1 : 0;
}

}  // namespace vorth
