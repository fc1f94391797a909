// The sysop's log keeps to its size with one older copy beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

TEST(Log, AFullLogBecomesTheOneOlderCopyAndANewOneStarts) {
    TempDir dir;
    const Log log(dir.file("VORTHLN.LOG"), nullptr, 1);
    const std::string chunk(4000, 'x');
    // Enough for the cap to be passed twice: the first full log must be replaced by the second.
    for (long written = 0; written < 2 * kLogCapBytes + 8000; written += static_cast<long>(chunk.size()) + 1)
        log.line(chunk);
    log.line("the latest");
    ASSERT_TRUE(dir.exists("VORTHLN.OLD"));
    EXPECT_LT(std::filesystem::file_size(dir.file("VORTHLN.LOG")), static_cast<std::uintmax_t>(kLogCapBytes));
    EXPECT_LE(std::filesystem::file_size(dir.file("VORTHLN.OLD")), static_cast<std::uintmax_t>(kLogCapBytes + 4001));
    EXPECT_NE(dir.read("VORTHLN.LOG").find("the latest"), std::string::npos);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2);
}

// A sysop's log from the DOS days may be in lower case; a name with a directory is where it says.
TEST(Log, ALogNamedInTheGameDirectoryIsFoundThereIgnoringCase) {
    struct Case {
        const char* already_there;  // a log the directory holds, or none
        const char* named;          // as the node file names it
        const char* written;        // the file the line lands in, within the directory
    } cases[] = {
        {"vorthln.log", "VORTHLN.LOG", "vorthln.log"},
        {nullptr, "VORTHLN.LOG", "VORTHLN.LOG"},
        {nullptr, "doors.log", "DOORS.LOG"},
        {"Doors.Log", "DOORS.LOG", "Doors.Log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        TempDir dir;
        if (c.already_there) dir.write(c.already_there, "older line\n");
        const Log log(GameDir(dir.path()), c.named, nullptr, 1);
        log.line("a call");
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, 1);
        ASSERT_TRUE(dir.exists(c.written));
        EXPECT_NE(dir.read(c.written).find("a call"), std::string::npos);
    }
    TempDir dir, elsewhere;
    const Log log(GameDir(dir.path()), elsewhere.file("node.log"), nullptr, 1);
    log.line("a call");
    EXPECT_NE(elsewhere.read("node.log").find("a call"), std::string::npos);
}

TEST(Log, TheOlderCopyIsNamedBesideTheLog) {
    const std::pair<const char*, const char*> cases[] = {
        {"VORTHLN.LOG", "VORTHLN.OLD"},
        {"/var/log/doors.log", "/var/log/doors.OLD"},
        {"/var/log.d/vorth", "/var/log.d/vorth.OLD"},
    };
    for (const auto& [path, old] : cases) EXPECT_EQ(rotated_log_path(path), old) << path;
}

}  // namespace
}  // namespace vorth::test
