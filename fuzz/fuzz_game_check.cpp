// vorthset check and repair over game files as damaged disks, hand edits and cut-off nodes leave
// them. Whatever the files hold, the check reports in lines a terminal shows as text and that fit
// 80 columns, the repair is never refused with no one playing, and a check after the repair finds
// nothing: what the repair writes is what the game reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/file_error.h"
#include "setup/game_check.h"
#include "support/check_dir.h"
#include "support/fuzz_input.h"
#include "support/temp_dir.h"

namespace {

using namespace vorth;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "game check: %s\n", why.c_str());
    std::abort();
}

void expect_readable(const std::vector<CheckFinding>& findings) {
    for (const auto& f : findings)
        for (const auto& line : finding_lines(f)) {
            if (line.size() > 79) fail("a line of " + std::to_string(line.size()) + " columns: " + line);
            for (unsigned char c : line)
                if (c < 32 || c >= 127) fail("a byte a terminal would obey in: " + line);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput in = fuzz::split_fuzz_input(std::span(data, size));
    test::TempDir game;
    for (const auto& f : in.files)
        if (const std::string name = fuzz::check_file_name(f.tag); !name.empty()) game.write(name, f.bytes);
    const GameDir dir(game.path());
    const FixedClock clock(CalendarDate{2026, 12, 23, in.options % 7, 3, 15, 0}, 1'798'020'000);
    try {
        expect_readable(check_game(dir, clock));
        const RepairResult repair = repair_game(dir, clock);
        if (repair.refused) fail("refused with no one playing: " + repair.message);
        const auto after = check_game(dir, clock);
        if (!after.empty()) {
            std::string lines;
            for (const auto& f : after)
                for (const auto& line : finding_lines(f)) lines += "\n" + line;
            fail("still wrong after the repair:" + lines);
        }
    } catch (const FatalFileError& e) {
        fail(std::string("a file error: ") + e.what());
    }
    return 0;
}
