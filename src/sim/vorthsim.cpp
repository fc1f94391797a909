// vorthsim: computer-played callers play a season of the real game in a scratch game directory and
// stop at the first broken promise, with what it takes to replay it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/game_dir.h"
#include "setup/data_build.h"
#include "sim/season.h"

namespace {

int usage() {
    std::fputs(
        "usage: vorthsim [--seed N] [--realms N] [--days D] [--keys K] [--data DIR] [--dir DIR] [--chart FILE]\n"
        "  --seed    the run's seed (default: a new one, printed)\n"
        "  --realms  callers, each founding a realm (1..256, default 32)\n"
        "  --days    days to play after the founding day (default 30)\n"
        "  --keys    keys each caller types per visit at most (default 120)\n"
        "  --data    the game's source files (default: the source tree's data directory)\n"
        "  --chart   also draws the season as an SVG picture in FILE: power by strategy over the days,\n"
        "            battles won by deity\n"
        "  --dir     where to lay out the game (must not hold a game yet; default: a scratch directory,\n"
        "            removed afterwards unless a breach is found)\n",
        stderr);
    return 2;
}

bool number_arg(std::string_view text, long long low, long long high, long long& out) {
    if (text.empty() || text.size() > 19) return false;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

// Where a scratch game goes: the temporary directory a developer named (TMPDIR), else one in memory
// where the system has it. A season writes and renames files at every visit, and a disk's journal
// makes the run wait on them for a third of its time.
std::filesystem::path scratch_base() {
    std::error_code error;
    const char* named = std::getenv("TMPDIR");
    if ((!named || !*named) && std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path(error);
}

}  // namespace

int main(int argc, char** argv) {
    vorth::sim::SeasonOptions options;
    options.seed = std::random_device{}() % 1000000000u;
    std::string data_dir = VORTH_SOURCE_DIR "/data";
    std::string game_dir;
    std::string chart_file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string_view value = argv[++i];
        long long n = 0;
        if (arg == "--seed" && number_arg(value, 0, 999999999999999999LL, n)) options.seed = static_cast<std::uint64_t>(n);
        else if (arg == "--realms" && number_arg(value, 1, 256, n)) options.realms = static_cast<int>(n);
        else if (arg == "--days" && number_arg(value, 0, 100000, n)) options.days = static_cast<int>(n);
        else if (arg == "--keys" && number_arg(value, 1, 100000, n)) options.keys_per_visit = static_cast<int>(n);
        else if (arg == "--data") data_dir = value;
        else if (arg == "--dir") game_dir = value;
        else if (arg == "--chart") chart_file = value;
        else return usage();
    }
    std::printf("vorthsim seed %llu, %d realms, %d days\n", static_cast<unsigned long long>(options.seed),
                options.realms, options.days);
    std::fflush(stdout);
    const bool scratch = game_dir.empty();
    std::error_code error;
    if (scratch) {
        // A directory of its own: two runs of one seed at once (two developers, a test and a
        // developer) must not play in each other's files.
        std::string pattern = (scratch_base() /
                               ("vorthsim-" + std::to_string(options.seed) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "vorthsim: cannot make a scratch directory in %s\n", pattern.c_str());
            return 2;
        }
        game_dir = pattern;
    } else if (std::filesystem::exists(std::filesystem::path(game_dir) / "PLAYER.DAT")) {
        std::fprintf(stderr, "vorthsim: %s already holds a game; give an empty directory\n", game_dir.c_str());
        return 2;
    }
    const vorth::BuildResult built = vorth::build_game_files(data_dir, game_dir);
    for (const auto& e : built.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!built.ok()) return 2;
    const vorth::GameDir dir(game_dir);
    const vorth::sim::SeasonResult result = vorth::sim::play_season(dir, options);
    std::fputs(result.report.c_str(), stdout);
    if (result.breach) {
        std::printf("the game directory is kept in %s\n", game_dir.c_str());
        return 1;
    }
    if (!chart_file.empty()) {
        std::FILE* chart = std::fopen(chart_file.c_str(), "wb");
        if (!chart || std::fwrite(result.chart.data(), 1, result.chart.size(), chart) != result.chart.size()) {
            std::fprintf(stderr, "vorthsim: cannot write the chart to %s\n", chart_file.c_str());
            if (chart) std::fclose(chart);
            return 2;
        }
        std::fclose(chart);
    }
    // Apart from the report, so that two runs of one seed print the same bytes.
    const vorth::sim::SeasonTimes& t = result.times;
    const double whole = t.total > 0 ? t.total : 1;
    std::fprintf(stderr, "%lld visits, %.0f visits per second (the game %.0f%%, checks %.0f%%, callers %.0f%%)\n",
                 static_cast<long long>(result.visits), result.visits_per_second, 100 * t.game / whole,
                 100 * t.checking / whole, 100 * t.choosing / whole);
    if (scratch) std::filesystem::remove_all(game_dir, error);
    return 0;
}
