// What a caller feels and what a node costs the BBS host, measured on a game of 255 realms that
// this program builds itself, each figure beside the target the game holds itself to. Run it through
// scripts/bench; the README shows the figures.
//
//   vorth_bench [--quick] [build directory]
//   vorth_bench --world DIR [build directory]
//
// It exits non-zero when a measurement fails (a visit that ends abnormally, a node that loses a
// change, output not batched) and when a figure misses its target by more than this machine's
// noise. --quick measures everything once, with fewer nodes, so the test command can run it on
// every change, and there only a failed measurement fails: a small or busy machine misses times.
// --world builds the game it measures on in DIR and stops, for a tool that plays its visit itself.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "least_bytes.h"

#include "core/castle_tables.h"
#include "core/enchantments.h"
#include "core/expedition_records.h"
#include "core/game_day.h"
#include "core/player_store.h"
#include "core/score_list.h"
#include "core/siege_store.h"
#include "core/statistics_screen.h"
#include "core/visit.h"
#include "door/connection.h"
#include "door/door.h"
#include "door/door_start.h"
#include "game/main_menu.h"
#include "game/title.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "turn/take_turn.h"

namespace fs = std::filesystem;
using namespace vorth;

namespace {

constexpr int kRealms = 255;
constexpr int kNodes = 64;
constexpr int kQuickNodes = 8;

// ---- the world ------------------------------------------------------------------------------

std::string caller_name(int n) { return "Bench Caller" + std::to_string(n); }

// Spaces through every page of the score list, however tall the screen makes its pages; the main
// menu, where the list returns, ignores the ones left over.
const std::string kThroughTheScores(kRealms, ' ');

PlayerRecord bench_realm(int n, std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    PlayerRecord p;
    p.user_name = caller_name(n);
    p.god_name = "God" + std::to_string(n);
    p.realm_name = "Realm of " + std::to_string(n);
    p.deity = static_cast<std::int16_t>(1 + n % 23);
    p.title = n % 2 ? "God" : "Goddess";
    p.people = pick(50, 400000);
    p.land = pick(10, 60000);
    p.gold = pick(1000, 5000000);
    p.mana = pick(0, 200000);
    p.food = pick(0, 900000);
    p.support = static_cast<std::int16_t>(pick(0, 100));
    p.alignment = static_cast<std::int16_t>(pick(0, 100));
    for (auto& u : p.units) u = pick(0, 50000);
    p.extra_armour = pick(0, 100000);
    p.extra_weapons = pick(0, 100000);
    p.turns_left = static_cast<std::int16_t>(pick(1, 10));
    p.life = pick(100, 10000);
    p.max_life = p.life + pick(0, 1000);
    p.protection_counter = pick(-20, 400);
    for (int g = 0; g < kGiftSlots; ++g) p.gift_owned[static_cast<std::size_t>(g)] = pick(0, 3) == 0;
    const int parts = pick(0, 22);
    for (int c = 0; c < kCastleParts; ++c) p.castle_owned[static_cast<std::size_t>(c)] = c < parts;
    p.farming_investment = pick(0, 100000);
    p.mining_investment = pick(0, 100000);
    p.preaching_investment = pick(0, 100000);
    p.gold_division = 50;
    p.armour_division = 25;
    p.weapon_division = 25;
    for (auto& type : p.treaty_partner) type.fill(kNone);
    const char* spells[] = {"Crop Dusting", "Full Moon", "Halo", "Hate upon", "NightShade", "Golden Warmth"};
    for (int s = pick(0, 6); s > 0; --s)
        add_enchantment(p, spells[pick(0, 5)], s % 2 ? "Farmers" : "", static_cast<std::int16_t>(pick(1, 20)));
    p.visited_today = static_cast<std::uint8_t>(pick(0, 1));
    return p;
}

// The realm a turn has the most to do for: every enchantment slot in use, every gift and castle
// part held, a huge army to pay and treaties in every slot.
PlayerRecord large_realm(PlayerRecord p) {
    p.people = 2'000'000'000;
    p.land = 1'000'000;
    p.food = 2'000'000'000;
    p.gold = 2'000'000'000;
    p.mana = 1'000'000;
    p.support = 90;
    p.units = {50'000'000, 20'000'000, 10'000'000, 1000, 100'000};
    p.turns_left = 30'000;
    p.gift_countdown = 30'000;
    p.mining_investment = p.farming_investment = p.preaching_investment = 1e12;
    for (auto& type : p.treaty_partner) type.fill(3);
    p.gift_owned.fill(1);
    p.castle_owned.fill(1);
    p.gift_hp.fill(100);
    p.castle_hp.fill(100);
    const char* names[] = {"Preservation", "Crop Dusting", "Farming Disorder", "Mining Disorder", "Pure Luck",
                           "Good Luck", "Bad Luck", "Full Moon", "Sun Burn", "Casino", "Flourish", "Rebirth",
                           "Decay", "Hate upon", "Broken Heart upon", "Waterfall", "Altar Flame", "Weakness upon",
                           "Blessing upon", "Accelerated Growth", "Golden Warmth", "Flood", "Flood", "Regrowth",
                           "Mass Infection"};
    const char* details[] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "Farmers", "Miners", "", "",
                             "Preachers", "Farmers", "", "", "Monuments", "castle", "", ""};
    p.enchantment_name.fill("");
    for (int i = 0; i < kEnchantmentSlots; ++i) add_enchantment(p, names[i], details[i], 30'000, false);
    return p;
}

// A copy of the shipped game directory with 255 realms, a few expeditions and node files in it.
void build_world(const fs::path& shipped, const fs::path& dir, int realms, int nodes) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    GameDir game(dir.string());
    std::mt19937 random(1996);
    std::vector<std::uint8_t> file;
    for (int n = 0; n < realms; ++n) {
        auto bytes = player_record_layout().encode(bench_realm(n, random));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    game.write_bytes("PLAYER.DAT", file);
    // None for the realms the nodes play: an expedition's encounter asks to run or fight, and their
    // scripted keys do not answer that.
    for (int n = kNodes; n < realms; n += 10) {
        SearchPartyRecord party;
        party.civilians = 100 + n;
        party.party_units = {50, 10, 5, 0, 1};
        party.quest_turns_left = 5;
        game.write_bytes(search_file_name(n), search_party_layout().encode(party));
    }
    game.write_bytes(kCombatFile, siege_record_layout().encode(free_siege()));
    game.write_bytes(kDayFile, day_record_layout().encode(DayRecord{"Tuesday", 40, "November 13, 2026"}));
    for (int node = 1; node <= nodes; ++node)
        game.write_lines("NODE" + std::to_string(node) + ".DAT",
                         {"BBSNAME Bench", "LOCAL", "BBSDROP .", "INTERNAL", "LOCKBAUD 0", "COMPORT 0",
                          "LOCALNAME " + caller_name(node - 1), "IDLETIMEOUT 60"});
}

// ---- in-process actions ---------------------------------------------------------------------

// A caller who answers every question with Enter (or the keys given first), on a line that counts
// what the door sends.
class BenchLine final : public Connection {
public:
    std::deque<char> keys;
    std::vector<std::size_t> writes;
    std::string sent;
    std::size_t reads = 0;
    bool keep = true;  // off, the bytes go nowhere and cost the measured action nothing
    ReadResult read(std::string& out, int) override {
        ++reads;
        if (keys.empty()) {
            out += '\r';
        } else {
            out += keys.front();
            keys.pop_front();
        }
        return ReadResult::Data;
    }
    bool write(std::string_view bytes) override {
        if (!keep) return true;
        writes.push_back(bytes.size());
        sent.append(bytes);
        return true;
    }
};

// The visit of the caller of realm 7, in-process.
// `door_clock` and `utf8` make its door the one a node on this terminal has: on the system's clock,
// and translating for a UTF-8 locale.
struct Session {
    explicit Session(const fs::path& dir, const Clock* door_clock = nullptr, bool utf8 = false)
        : clock(CalendarDate{2026, 12, 22, 2, 12, 0, 0}, 1'800'000'000), game(dir.string()) {
        auto owned = std::make_unique<BenchLine>();
        line = owned.get();
        DoorSettings settings;
        settings.idle_seconds = 0;
        settings.utf8 = utf8;
        door = std::make_unique<Door>(std::move(owned), door_clock ? *door_clock : clock, settings, game);
        door->set_ansi(true);
        door->set_program_name(kProgramName);
        visit = std::make_unique<Visit>(*door, game, clock);
        visit->ansi_mode = true;
        visit->new_player = visit->new_game = false;
        visit->player_number = 7;
        visit->day_name = "Tuesday";
        load_settings(*visit);
        visit->player_held = hold_player(*visit, visit->player_number);
    }
    FixedClock clock;
    GameDir game;
    BenchLine* line = nullptr;
    std::unique_ptr<Door> door;
    std::unique_ptr<Visit> visit;
};

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// ---- programs on a pty ----------------------------------------------------------------------

struct PtyRun {
    double ms_to_first_byte = -1;  // from exec
    bool reached_text = false;
    long peak_kib = 0;  // resident memory of the game's own image at its highest, when traced
    int status = -1;
    std::string shown;
};

// A visit went the whole way when it showed the scores and ended on the caller's own quit.
bool went_the_whole_way(const std::string& shown) {
    const auto quit = shown.rfind("Quit Game");
    return shown.find("Player Scores") != std::string::npos && quit != std::string::npos && shown.size() - quit < 64;
}

// The peak resident memory of a traced process stopped at its exit, from /proc: a forked child's
// own count (getrusage's) would include the copy of this bench that it was before exec.
long peak_resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Lets a traced child run on, reading its memory's peak when it stops at its exit and passing on any
// signal it stopped for. Returns true once it has ended, with its status.
bool tend_traced(pid_t pid, PtyRun& run, bool wait) {
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        if (got == 0) return false;
        if (got < 0) return true;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            run.status = status;
            return true;
        }
        if (!WIFSTOPPED(status)) continue;
        int deliver = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) run.peak_kib = peak_resident_kib(pid);
        else if (WSTOPSIG(status) != SIGTRAP) deliver = WSTOPSIG(status);
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
}

// Starts vorthelion for node 1 on a pty and waits for `text`; then types `keys` and waits for the
// program to end, or without keys stops it as a BBS would. `trace` follows it to its exit for the
// peak of its memory.
PtyRun run_on_pty(const fs::path& program, const fs::path& dir, const std::string& text, const std::string& keys,
                  bool trace = false) {
    PtyRun run;
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // The child says when it calls exec: the fork of this large process is not the game's start-up.
    int exec_time[2];
    if (::pipe2(exec_time, O_CLOEXEC) != 0) return run;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(120);
        if (trace && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(121);
        const auto at = std::chrono::steady_clock::now();
        if (::write(exec_time[1], &at, sizeof at) != sizeof at) _exit(122);
        execl(program.c_str(), program.c_str(), "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(exec_time[1]);
    std::chrono::steady_clock::time_point exec_at{};
    const bool told = pid > 0 && ::read(exec_time[0], &exec_at, sizeof exec_at) == sizeof exec_at;
    ::close(exec_time[0]);
    bool ended = false;
    if (trace && told) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {  // stopped at its exec
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
            ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        } else {
            ended = true;
        }
    }
    std::string seen;
    char buffer[4096];
    bool typed = false;
    auto quiet_since = std::chrono::steady_clock::now();
    while (told && !ended) {
        // A traced child can stop at any signal and at its exit: it is looked at between short waits.
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, trace ? 20 : 5000);
        if (ready < 0) break;
        if (ready == 0) {
            if (trace && tend_traced(pid, run, false)) ended = true;
            if (std::chrono::steady_clock::now() - quiet_since > std::chrono::seconds(5)) break;
            continue;
        }
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        if (run.ms_to_first_byte < 0)
            run.ms_to_first_byte = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - exec_at).count();
        quiet_since = std::chrono::steady_clock::now();
        seen.append(buffer, static_cast<std::size_t>(n));
        if (!run.reached_text && seen.find(text) != std::string::npos) {
            run.reached_text = true;
            if (keys.empty()) break;
        }
        if (run.reached_text && !typed) {
            typed = true;
            for (char c : keys) {
                if (::write(master, &c, 1) != 1) break;
                ::usleep(2000);  // one key at a time, as a caller types
            }
        }
    }
    // Stopped as a BBS would, when there were no keys to type or it still waits for more after them.
    if (pid > 0) {
        if (!ended) ::kill(pid, SIGTERM);
        if (trace) {
            if (!ended) tend_traced(pid, run, true);
        } else {
            ::waitpid(pid, &run.status, 0);
        }
    }
    run.shown = std::move(seen);
    ::close(master);
    return run;
}

// A node started for node 1 on a pty and taken to the main menu, as a caller would.
class NodeAtMenu {
public:
    NodeAtMenu(const fs::path& program, const fs::path& dir) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) != 0) _exit(120);
            execl(program.c_str(), program.c_str(), "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0 || !arrived("ANSI capabilities", 1)) return;
        for (char c : std::string("y E    ")) {
            if (::write(master_, &c, 1) != 1) return;
            ::usleep(2000);  // one key at a time, as a caller types
        }
        at_menu_ = menus_drawn(1);
        ::usleep(20'000);  // the menu settles into waiting for its key
    }
    ~NodeAtMenu() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, &status_, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    NodeAtMenu(const NodeAtMenu&) = delete;
    NodeAtMenu& operator=(const NodeAtMenu&) = delete;

    bool at_menu() const { return at_menu_; }
    pid_t pid() const { return pid_; }
    bool type(char key) { return ::write(master_, &key, 1) == 1; }
    // Waits until the menu's last words ("[Q]uit Game", in two colours) have arrived `times` times.
    bool menus_drawn(std::size_t times) { return arrived("uit Game", times); }
    // The caller's line drops: the pty closes, and the node is waited for.
    int hang_up() {
        ::close(master_);
        master_ = -1;
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
        return status_;
    }

private:
    bool arrived(std::string_view text, std::size_t times) {
        for (;;) {
            for (auto at = seen_.find(text, looked_to_); at != std::string::npos; at = seen_.find(text, looked_to_)) {
                ++found_;
                looked_to_ = at + text.size();
            }
            if (found_ >= times) {
                found_ = 0;  // each text is counted from where the last one was found
                return true;
            }
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    bool at_menu_ = false, ended_ = false;
    std::string seen_;
    std::size_t found_ = 0, looked_to_ = 0;
};

// The time from a hang-up at the main menu to the end of the node, the realm's save included.
double hang_up_exit_ms(const fs::path& program, const fs::path& dir) {
    NodeAtMenu node(program, dir);
    if (!node.at_menu()) return -1;
    const auto start = std::chrono::steady_clock::now();
    const int status = node.hang_up();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) ? ms : -1;
}

// CPU time a process has had so far, in microseconds, from the scheduler's count in nanoseconds.
double cpu_us_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = -1;
    if (!(stat >> ns)) return -1;
    return ns / 1000.0;
}

constexpr double kNoCpuCount = -2;  // the system keeps no count of a process's CPU time in /proc

// The main menu drawn again `count` times on Ctrl-C, each drawing waited for: the CPU time one
// drawing costs the node, the reading of the key and the writing to the terminal included.
double redraw_cpu_us(const fs::path& program, const fs::path& dir, int count) {
    NodeAtMenu node(program, dir);
    if (!node.at_menu()) return -1;
    const double before = cpu_us_of(node.pid());
    for (int i = 0; i < count; ++i)
        if (!node.type('\x03') || !node.menus_drawn(1)) return -1;
    const double after = cpu_us_of(node.pid());
    return before >= 0 && after >= before ? (after - before) / count : kNoCpuCount;
}

// The door's own work in a redraw of the main menu: the game and the door drawing it in-process, as
// a node on this terminal would (the system's clock, UTF-8 when the locale is), the bytes handed to
// a line that drops them. What a node adds to it is the kernel's: the key's read, the screen's write
// to the pty, and being woken.
double redraw_drawing_us(const fs::path& world, int count) {
    SystemClock system_clock;
    Session s(world, &system_clock, locale_wants_utf8());
    s.line->keep = false;
    s.line->keys.assign(static_cast<std::size_t>(count), '\x03');
    s.line->keys.push_back('q');
    s.line->keys.push_back('y');
    const double start = cpu_ms();
    main_menu(*s.visit);
    return (cpu_ms() - start) * 1000.0 / count;
}

// The main menu's redraw as the node sends it to this terminal.
std::string redraw_bytes(const fs::path& world) {
    SystemClock system_clock;
    Session s(world, &system_clock, locale_wants_utf8());
    s.line->keys = {'\x03', 'q', 'y'};
    main_menu(*s.visit);
    const auto& w = s.line->writes;
    return w.size() >= 2 ? s.line->sent.substr(w[0], w[1]) : std::string();
}

// The least a redraw can cost any program on a pty: one that only reads the key and writes the
// screen's bytes at once, on a raw terminal as the node's is, counted as the node is. A node's CPU
// beyond this is its own.
double least_redraw_cpu_us(const std::string& screen, int count) {
    if (screen.find("uit Game") == std::string::npos) return -1;
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        termios raw{};
        ::tcgetattr(0, &raw);
        ::cfmakeraw(&raw);
        // The first drawing says the terminal is raw: a Ctrl-C before that would be a signal.
        if (::tcsetattr(0, TCSANOW, &raw) != 0) _exit(1);
        char key[64];
        do {
            if (::write(1, screen.data(), screen.size()) != static_cast<ssize_t>(screen.size())) break;
        } while (::read(0, key, sizeof key) > 0);
        _exit(0);
    }
    if (pid < 0) return -1;
    std::string seen;
    auto drawn = [&] {
        for (;;) {
            if (const auto at = seen.find("uit Game"); at != std::string::npos) {
                seen.erase(0, at + 8);
                return true;
            }
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
    };
    const char key = '\x03';
    bool ok = drawn() && ::write(master, &key, 1) == 1 && drawn();  // the first redraw settles it in
    const double before = cpu_us_of(pid);
    for (int i = 0; ok && i < count; ++i) ok = ::write(master, &key, 1) == 1 && drawn();
    const double after = cpu_us_of(pid);
    ::close(master);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!ok) return -1;
    return before >= 0 && after >= before ? (after - before) / count : kNoCpuCount;
}

// ---- many nodes -----------------------------------------------------------------------------

struct NodesResult {
    int finished = 0, failed = 0, lost = 0, turns = 0;
    double seconds = 0;
};

int investment_of(int realm, const PlayerRecord& before) { return std::min(100 + realm, std::max(before.gold, 0)); }

// Every node's caller enters, invests a known amount in farming, takes a turn, lists the scores (which
// refresh every realm's record while the other nodes hold theirs) and quits, all at once.
NodesResult run_nodes(const fs::path& program, const fs::path& dir, int nodes) {
    std::vector<PlayerRecord> before(static_cast<std::size_t>(nodes));
    {
        Session s(dir);
        for (int n = 0; n < nodes; ++n) before[static_cast<std::size_t>(n)] = read_player(*s.visit, n);
    }
    NodesResult result;
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (int node = 1; node <= nodes; ++node) {
        const int realm = node - 1;
        const std::string keys =
            "y E    41" + std::to_string(investment_of(realm, before[static_cast<std::size_t>(realm)])) + "\r0\r q" +
            "1y10\ry5\ry5\ryy" +  // a turn: farmers, miners and preachers, each accepted, and the plan
            [] {
                std::string pauses_and_questions;
                for (int i = 0; i < 8; ++i) pauses_and_questions += " n";  // any pause, any event: No
                return pauses_and_questions;
            }() +
            "l" + kThroughTheScores + "qy";  // the scores, which rewrite every realm meanwhile
        int input[2];
        if (::pipe(input) != 0) return result;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(input[0], 0);
            const std::string screen = (dir / ("SCREEN" + std::to_string(node) + ".OUT")).string();
            const int out = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::close(input[1]);
            if (::chdir(dir.c_str()) != 0) _exit(120);
            const std::string number = std::to_string(node);
            execl(program.c_str(), program.c_str(), number.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(input[0]);
        const bool sent = ::write(input[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        ::close(input[1]);
        if (!sent) return result;
        pids.push_back(pid);
    }
    for (std::size_t i = 0; i < pids.size(); ++i) {
        int status = 0;
        ::waitpid(pids[i], &status, 0);
        std::ifstream screen(dir / ("SCREEN" + std::to_string(i + 1) + ".OUT"), std::ios::binary);
        const std::string shown((std::istreambuf_iterator<char>(screen)), std::istreambuf_iterator<char>());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && went_the_whole_way(shown)) ++result.finished;
        else ++result.failed;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Session s(dir);
    for (int n = 0; n < nodes; ++n) {
        PlayerRecord after;
        after = read_player(*s.visit, n);
        const PlayerRecord& was = before[static_cast<std::size_t>(n)];
        if (after.farming_investment != was.farming_investment + investment_of(n, was)) ++result.lost;
        if (after.protection_counter == was.protection_counter + 1) ++result.turns;  // each turn counts it up once
    }
    return result;
}

// ---- figures and their targets ---------------------------------------------------------------

// How far over its target a timed figure may come on this machine before it counts as missed: the
// spread measured over repeated runs of the whole bench here (see the README), while other builds
// ran beside it.
constexpr double kTimeNoise = 0.30;
// Peak memory moves by a few pages from run to run with the kernel's and the C library's own use.
constexpr double kMemoryNoise = 0.05;

struct Figure {
    std::string name;
    double value = -1;
    double target = 0;
    std::string unit;
    double noise = 0;       // the share over the target that is still the machine's noise
    std::string how;        // how it was taken: "median of 11", "best of 5"
    std::string failure;    // why it could not be measured; empty when it was
    int decimals = 2;
    bool missed() const { return failure.empty() && value > target * (1 + noise) + 1e-9; }
};

struct Report {
    bool quick = false;
    std::vector<Figure> figures;
    std::vector<std::string> failures;  // measurements that went wrong: always fail the run

    Figure& add(Figure f) {
        figures.push_back(std::move(f));
        return figures.back();
    }
    void fail(const std::string& what) { failures.push_back(what); }
};

void print_figure(const Figure& f) {
    if (!f.failure.empty()) {
        std::printf("%-40s failed: %s\n", f.name.c_str(), f.failure.c_str());
        return;
    }
    std::printf("%-40s %9.*f %-3s %8.*f %-3s %s%s\n", f.name.c_str(), f.decimals, f.value, f.unit.c_str(), f.decimals,
                f.target, f.unit.c_str(), f.how.c_str(), f.missed() ? "  << misses its target" : "");
}

// An action in-process, the best CPU time of several runs and how its output went out.
struct Action {
    double best_ms = 1e300;
    std::size_t writes = 0, reads = 0, pauses = 0;
    std::string sent;
    std::string failure;
};

Action run_action(int runs, const fs::path& world, const std::function<void(Session&)>& body,
                  const std::function<void()>& prepare = {}) {
    Action a;
    try {
        for (int run = 0; run < runs; ++run) {  // the best of several leaves out the noise of a shared host
            if (prepare) prepare();
            Session s(world);
            const double start = cpu_ms();
            body(s);
            s.door->flush();
            a.best_ms = std::min(a.best_ms, cpu_ms() - start);
            a.writes = s.line->writes.size();
            a.reads = s.line->reads;
            a.pauses = 0;
            for (auto at = s.line->sent.find("MORE"); at != std::string::npos; at = s.line->sent.find("MORE", at + 1))
                ++a.pauses;
            a.sent = std::move(s.line->sent);
        }
    } catch (const std::exception& e) {
        a.failure = e.what();
    }
    return a;
}

// An action shown beside the figures, for what it costs and how its output is batched: output goes
// out once per key the screen waits for, and once at the end.
void report_other(Report& report, const std::string& name, const Action& a) {
    if (!a.failure.empty()) {
        std::printf("%-40s failed: %s\n", name.c_str(), a.failure.c_str());
        report.fail(name);
        return;
    }
    const bool batched = a.writes <= a.reads + 1;
    if (!batched) report.fail(name + ": more writes than keys read");
    std::printf("%-40s %9.2f ms CPU, %zu writes for %zu keys read (%zu pauses)%s\n", name.c_str(), a.best_ms, a.writes,
                a.reads, a.pauses, batched ? "" : "  << not batched");
}

// Bytes over the least the screen needs, in per cent, as the terminal stood after `before`.
double percent_over(std::string_view before, std::string_view screen) {
    const auto least = static_cast<double>(bench::least_bytes(before, screen));
    return least > 0 ? 100.0 * (static_cast<double>(screen.size()) - least) / least : 0;
}

Figure bytes_figure(const std::string& screen, const Action& a) {
    Figure f{"bytes over the least, " + screen, -1, 0, "%", 0, "", "", 1};
    if (!a.failure.empty()) f.failure = a.failure;
    else if (a.sent.empty()) f.failure = "nothing was sent";
    else {
        f.value = percent_over("", a.sent);
        f.how = std::to_string(a.sent.size()) + " bytes, " + std::to_string(a.writes) + " writes for " +
                std::to_string(a.reads) + " keys";
    }
    return f;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int usage() {
    std::fprintf(stderr, "usage: vorth_bench [--quick] [build directory]\n       vorth_bench --world DIR [build directory]\n");
    return 2;
}

int run_bench(int argc, char** argv) {
    Report report;
    fs::path bin = VORTH_BIN_DIR;
    fs::path world_only;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") report.quick = true;
        else if (argument == "--world" && i + 1 < argc) world_only = fs::absolute(argv[++i]);
        else if (!argument.empty() && argument[0] == '-') return usage();
        else bin = argument;
    }
    const bool quick = report.quick;
    // Each node changes into the game's directory before it starts, so a relative path would be
    // looked up from there.
    bin = fs::absolute(bin);
    const fs::path program = bin / "vorthelion";
    const fs::path shipped = bin / "game";
    if (::access(program.c_str(), X_OK) != 0 || !fs::is_directory(shipped)) {
        std::fprintf(stderr, "vorth_bench: no %s or no %s; build the targets vorthelion and game_dir first\n",
                     program.c_str(), shipped.c_str());
        return 1;
    }
    const int runs = quick ? 1 : 5;
    const int start_runs = quick ? 3 : 11;
    const int node_count = quick ? kQuickNodes : kNodes;
    if (!world_only.empty()) {
        build_world(shipped, world_only, kRealms, node_count);
        return 0;
    }
    const fs::path world = fs::temp_directory_path() / ("vorth-bench-" + std::to_string(::getpid()));
    build_world(shipped, world, kRealms, node_count);
    std::printf("A game of %d realms, built in %s%s\n\n", kRealms, world.c_str(), quick ? " (quick: one run of each)" : "");
    std::printf("%-40s %13s %12s\n", "", "measured", "target");

    double grey_on_black_over = -1;
    // The screens' bytes, each from a terminal in a state not known, as a caller's is when a screen
    // begins; the main menu's redraw from what its first drawing left.
    {
        Figure f{"bytes over the least, main menu", -1, 0, "%", 0, "", "", 1};
        Session s(world);
        s.line->keys = {'\x03', 'q', 'y'};
        main_menu(*s.visit);
        const auto& w = s.line->writes;
        if (w.size() >= 2) {
            const std::string_view sent = s.line->sent;
            f.value = percent_over(sent.substr(0, w[0]), sent.substr(w[0], w[1]));
            f.how = std::to_string(w[1]) + " bytes";
            // What a door could save by taking every caller's terminal to be grey on black after a
            // reset, as the terminals BBS callers have long used are; shown after the figures.
            const auto least = bench::least_bytes(sent.substr(0, w[0]), sent.substr(w[0], w[1]), bench::AfterReset::GreyOnBlack);
            grey_on_black_over = 100.0 * (static_cast<double>(w[1]) - static_cast<double>(least)) / static_cast<double>(least);
        } else {
            f.failure = std::to_string(w.size()) + " writes, no redraw";
        }
        report.add(f);
    }
    DayCheck day;
    day.record = day.seen = DayRecord{"Tuesday", 40, "November 13, 2026"};
    report.add(bytes_figure("title", run_action(1, world, [&](Session& s) {
                   s.line->keys = {'E'};
                   title_screen(*s.visit, day);
               })));
    report.add(bytes_figure("statistics", run_action(1, world, [](Session& s) {
                   statistics_screen(*s.visit, s.visit->player, s.visit->player_number);
               })));
    ::usleep(100'000);  // a game at rest, as between one caller's keys: nothing just made or removed
    const Action scores = run_action(runs, world, [](Session& s) { score_list(*s.visit, true); });
    report.add(bytes_figure("score list", scores));
    if (scores.failure.empty() && scores.writes > scores.reads + 1) report.fail("score list: more writes than keys read");

    // A time that misses its target by more than the noise is taken twice more and the best kept:
    // a neighbour's burst of load slows a whole measurement, never speeds one up.
    auto timed = [&](Figure base, const std::function<void(Figure&)>& measure) {
        Figure f = base;
        measure(f);
        for (int again = 0; again < 2 && !quick && f.missed(); ++again) {
            Figure next = base;
            measure(next);
            if (!next.failure.empty()) {
                f = next;
                break;
            }
            f.value = std::min(f.value, next.value);
            f.how = base.how + ", again";
        }
        report.add(f);
    };
    timed({"exec to the first byte", -1, 1.5, "ms", kTimeNoise, "median of " + std::to_string(start_runs), ""},
          [&](Figure& f) {
              std::vector<double> starts;
              int never = 0;
              for (int i = 0; i < start_runs; ++i) {
                  const PtyRun run = run_on_pty(program, world, "ANSI capabilities", "");
                  if (!run.reached_text || run.ms_to_first_byte < 0) ++never;
                  else starts.push_back(run.ms_to_first_byte);
              }
              if (never > 0) f.failure = std::to_string(never) + " of " + std::to_string(start_runs) + " starts never asked";
              else f.value = median(starts);
          });
    {
        // Through the scores to the end of the visit: the peak means something only for a visit
        // that went the whole way.
        build_world(shipped, world, kRealms, node_count);
        const PtyRun visit = run_on_pty(program, world, "ANSI capabilities", "y E    3   l" + kThroughTheScores + "qy", true);
        Figure f{"peak resident memory, a whole visit", -1, 1.6, "MB", kMemoryNoise, "", ""};
        const bool normal = WIFEXITED(visit.status) && WEXITSTATUS(visit.status) == 0 && went_the_whole_way(visit.shown);
        if (!normal) f.failure = "the visit ended abnormally";
        else if (visit.peak_kib <= 0) f.failure = "no peak read at its exit (can this system trace a child?)";
        else f.value = static_cast<double>(visit.peak_kib) * 1024.0 / 1e6;
        report.add(f);
    }
    timed({"exit after hang-up", -1, 0.6, "ms", kTimeNoise, "median of " + std::to_string(start_runs), ""},
          [&](Figure& f) {
              std::vector<double> exits;
              for (int i = 0; i < start_runs; ++i) exits.push_back(hang_up_exit_ms(program, world));
              if (std::count(exits.begin(), exits.end(), -1.0) > 0) f.failure = "a visit never reached the main menu or did not end";
              else f.value = median(exits);
          });
    // Each from its own action, so that a second try measures afresh.
    auto cpu_of = [&](const std::function<void(Session&)>& body) {
        return [&, body](Figure& f) {
            const Action a = run_action(runs, world, body);
            if (!a.failure.empty()) f.failure = a.failure;
            else f.value = a.best_ms;
        };
    };
    timed({"score list, 255 realms (CPU)", -1, 0.5, "ms", kTimeNoise, "best of " + std::to_string(runs), ""},
          cpu_of([](Session& s) { score_list(*s.visit, true); }));
    timed({"rollover, 255 realms (CPU)", -1, 3, "ms", kTimeNoise, "best of " + std::to_string(runs), ""},
          cpu_of([](Session& s) {
              s.game.write_bytes(kDayFile, day_record_layout().encode(DayRecord{"Monday", 40, "November 13, 2026"}));
              DayCheck due = check_day(*s.visit);
              roll_over_day(*s.visit, due);
          }));
    timed({"main-menu redraw, the door's drawing (CPU)", -1, 15, "us", kTimeNoise, "best of " + std::to_string(runs), ""},
          [&](Figure& f) {
              double best = 1e300;
              for (int run = 0; run < runs; ++run) best = std::min(best, redraw_drawing_us(world, quick ? 200 : 2000));
              f.value = best;
          });
    // The node's whole CPU for a redraw on a pty, and beside it what the kernel alone takes there:
    // shown, not held to the target, since the kernel's share is the machine's.
    double node_redraw_us = 1e300, least_redraw_us = 1e300;
    {
        const std::string screen = redraw_bytes(world);
        for (int run = 0; run < runs; ++run) {
            const double node_us = redraw_cpu_us(program, world, quick ? 20 : 100);
            const double least_us = least_redraw_cpu_us(screen, quick ? 20 : 100);
            if (node_us == kNoCpuCount || least_us == kNoCpuCount) {
                report.fail("main-menu redraw on a pty: no CPU time in /proc/<pid>/schedstat");
                break;
            }
            if (node_us < 0 || least_us < 0) {
                report.fail("main-menu redraw on a pty: the menu was not drawn again on each Ctrl-C");
                break;
            }
            node_redraw_us = std::min(node_redraw_us, node_us);
            least_redraw_us = std::min(least_redraw_us, least_us);
        }
    }
    for (const auto& f : report.figures) print_figure(f);

    build_world(shipped, world, kRealms, node_count);
    NodesResult nodes = run_nodes(program, world, node_count);
    if (nodes.failed > 0 || nodes.lost > 0 || nodes.turns != node_count) report.fail("nodes at once");
    std::printf("%-40s %d finished, %d failed, %d turns taken, %d changes lost, %.2f s in all\n",
                (std::to_string(node_count) + " nodes at once:").c_str(), nodes.finished, nodes.failed, nodes.turns,
                nodes.lost, nodes.seconds);

    std::printf("\nOther figures:\n");
    if (grey_on_black_over >= 0)
        std::printf("%-40s %9.1f %% over, where a reset is grey on black\n", "main-menu redraw", grey_on_black_over);
    if (node_redraw_us < 1e300)
        std::printf("%-40s %9.1f us CPU, best of %d; the least any program's key read and screen write take there: %.1f us\n",
                    "main-menu redraw, a node on a pty", node_redraw_us, runs, least_redraw_us);
    build_world(shipped, world, kRealms, node_count);
    report_other(report, "score list rewriting all 255 records",
                 run_action(
                     runs, world, [](Session& s) { score_list(*s.visit, true); },
                     [&] {
                         Session s(world);
                         update_all_players(*s.visit, [](int, PlayerRecord& r) {
                             r.power = -1;
                             return true;
                         });
                     }));
    report_other(report, "statistics screen", run_action(runs, world, [](Session& s) {
                     statistics_screen(*s.visit, s.visit->player, s.visit->player_number);
                 }));
    report_other(report, "one turn of a large realm", run_action(runs, world, [](Session& s) {
                     load_construction_tables(*s.visit);
                     s.visit->player = large_realm(s.visit->player);
                     take_turn(*s.visit);
                 }));
    if (!std::getenv("VORTH_BENCH_KEEP")) fs::remove_all(world);

    for (const auto& f : report.figures)
        if (!f.failure.empty()) report.fail(f.name);
    std::string missed;
    for (const auto& f : report.figures)
        if (f.missed()) missed += (missed.empty() ? "" : ", ") + f.name;
    if (!missed.empty())
        std::printf("\nMisses its target by more than this machine's noise: %s%s\n", missed.c_str(),
                    quick ? " (shown, not failed, in a quick pass)" : "");
    if (!report.failures.empty()) {
        std::string list;
        for (const auto& name : report.failures) list += (list.empty() ? "" : "; ") + name;
        std::printf("\nFAILED: %s\n", list.c_str());
        return 1;
    }
    return !quick && !missed.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run_bench(argc, argv);
    } catch (const std::exception& e) {
        std::printf("\nFAILED: %s\n", e.what());
        return 1;
    }
}
