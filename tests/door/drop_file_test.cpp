/*
 * Tests how the drop file that a bulletin board writes for a door game becomes a caller record:
 * name, time left, ANSI, node, screen rows and link. Well-formed samples sit in string arrays;
 * join applies edits and line endings to one, parse reads the text, and the outcome is compared
 * with a row of a case table. PCBOARD.SYS is a binary record, so pcboard14 and pcboard12 build it
 * as bytes instead. The directory tests go through read_drop_file, on stored fixtures or on a
 * TempDir. Edits address lines by position, so adding or removing an entry in a sample array
 * silently shifts what the tables change.
 */
#include "door/drop_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace vorth {
namespace {

using Lines = std::span<const char* const>;

const char* const kDoorSysShort[] = {
    "COM2:", "38400", "8", "3", "115200", "Y", "Y", "Y", "Y", "Alice Quill", "Far Harbour", "555-0100", "555-0101",
    "SECRET", "50", "12", "03/04/95", "2400", "40", "NG", "43", "Y", "", "", "12/31/99", "7", "N", "0", "0", "0", "0",
};
const char* const kDoor32[] = {"2", "5", "38400", "Quill BBS 1.0", "7", "Alice Quill", "quill", "20", "90", "0", "4"};
const char* const kDorinfo[] = {
    "QUILL BBS", "JOHN", "SYSOP", "COM1", "38400 BAUD,N,8,1", "0", "ALICE", "QUILL", "FAR HARBOUR", "2", "10", "45",
    "-1",
};
const char* const kChainTxt[] = {
    "12", "quill", "Alice Quill", "", "30", "F", "100", "01/01/95", "80", "25", "50", "0", "0", "1", "1", "  3600.5",
    "C:\\WWIV\\GFILES\\", "C:\\WWIV\\DATA\\", "", "", "38400", "1", "Quill BBS", "Sysop", "0", "0", "0", "0", "0",
    "0", "8N1",
};
const char* const kSfdoors[] = {
    "7", "Alice Quill", "SECRET", "Alice", "38400", "1", "33", "43200", "C:\\SF\\", "FALSE", "50", "0", "0", "60",
    "43200", "0", "FALSE", "FALSE", "TRUE", "38400", "TRUE", "1", "1", "2", "0", "0", "0", "0", "0", "0",
    "555-0100", "Far Harbour",
};
const char* const kTribbs[] = {
    "7", "Alice Quill", "SECRET", "50", "N", "Y", "25", "555-0100", "Far Harbour", "01/01/70", "5", "1", "38400",
    "38400", "Y", "Y", "Quill BBS", "Sysop", "quill", "N",
};
const char* const kJumper[] = {
    "Quill BBS", "Sysop", "Alice Quill", "7", "Alice", "Quill", "Far Harbour", "15", "1", "2400", "0", "TRUE",
    "FALSE", "TRUE", "TRUE", "TRUE", "TRUE",
};
const char* const kInfoBbs[] = {"Alice Quill", "2400", "1", "50", "FALSE", "", "10", "FALSE"};

// A replacement for one line of a fixture; lines past the end are added as blanks first.
struct Edit {
    // Counted from 1, as in the parser's error messages. Zero is not allowed, because join
    // subtracts 1 to get the index.
    std::size_t line;
    const char* value;
};

// Every line gets the terminator, the last one included, so a joined text always ends with eol.
// Edits are applied in order to a copy, so the sample arrays stay unchanged and a later edit of
// the same line wins.
std::string join(Lines lines, std::string_view eol = "\r\n", std::vector<Edit> edits = {}) {
    std::vector<std::string> out(lines.begin(), lines.end());
    for (const auto& e : edits) {
        if (out.size() < e.line) out.resize(e.line);
        out[e.line - 1] = e.value;
    }
    std::string text;
    for (const auto& l : out) text += l + std::string(eol);
    return text;
}

// Characters above 0x7F become byte values 128 to 255, so CP437 letters reach the parser as they
// would from a file.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

DropResult parse(BbsType type, std::string_view text) { return parse_drop_file(type, bytes_of(text)); }

// Filled by position in the tables, so the field order must stay as it is.
struct Caller {
    const char* first;
    const char* last;
    std::int64_t seconds;
    bool ansi;
    int node;
};

void expect_caller(const DropResult& result, const Caller& want) {
    // A failed ASSERT returns only from this helper, not from the test that called it. Callers
    // that go on to read result.info must therefore test it again themselves.
    ASSERT_TRUE(result.info) << result.error;
    EXPECT_EQ(result.info->first_name, want.first);
    EXPECT_EQ(result.info->last_name, want.last);
    EXPECT_EQ(result.info->seconds_left, want.seconds);
    EXPECT_EQ(result.info->ansi, want.ansi);
    EXPECT_EQ(result.info->node, want.node);
}

// What the game relies on from any accepted file, however odd the file was.
void expect_sane(const DropResult& result) {
    // A refusal is a valid outcome for odd input, but it must come with a reason.
    if (!result.info) {
        EXPECT_FALSE(result.error.empty());
        return;
    }
    const DropInfo& info = *result.info;
    ASSERT_FALSE(info.first_name.empty());
    for (const std::string* part : {&info.first_name, &info.last_name}) {
        for (char c : *part) {
            // Plain char may be signed. Without the cast a CP437 letter such as 0x81 would be
            // negative and fail the >= 32 test, although such letters are allowed in names.
            auto b = static_cast<unsigned char>(c);
            ASSERT_TRUE(b >= 32 && b != 127) << "control byte " << int(b);
        }
    }
    // The name is split at its first gap, so a space left in the first name would mean the split
    // went wrong.
    EXPECT_EQ(info.first_name.find(' '), std::string::npos);
    EXPECT_GE(info.node, 0);
    // These limits match ScreenRowsStayPlausible: 10 and 200 are themselves accepted, and anything
    // outside gives 24.
    EXPECT_GE(info.screen_rows, 10);
    EXPECT_LE(info.screen_rows, 200);
    // Only a socket link promises a usable handle; with stdio the field is -1. Zero is a legal
    // handle.
    if (info.link == LinkKind::Socket) {
        EXPECT_GE(info.socket_handle, 0);
    }
}

// Owns a fresh directory for the length of a scope and deletes it with its contents at the end,
// also when a failed ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorth_drop_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the buffer must be writable and path_
        // can be taken from it only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    void write(const std::string& name, std::string_view content) const {
        // Binary mode keeps CR LF and LF exactly as given. The stream is a temporary, so it is
        // flushed and closed at the end of the statement and the file is complete before anything
        // reads it.
        std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    }

private:
    std::string path_;
};

// --- PCBOARD.SYS records, built field by field ---

void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Gives a 128-byte record that PCB14 and PCB15 are both expected to accept. Text fields are padded
// with blanks by the initial fill, while numeric bytes must be set explicitly, since a leftover
// blank would read as 32.
std::vector<std::uint8_t> pcboard14() {
    std::vector<std::uint8_t> b(128, ' ');
    put(b, 0, "-1-1 0 0");
    b[11] = 'Y';
    put(b, 13, "38400");
    put(b, 18, "38400");
    // First name alone, 15 bytes wide. It is the fallback when the full name at offset 84, 25
    // bytes wide and ending right before the minutes at 109, is blank.
    put(b, 25, "ALICE");
    put(b, 84, "ALICE QUILL");
    b[109] = 45;  // minutes left, little-endian
    b[110] = 0;
    // Node number in a single byte. The value 255 instead sends the reader to the two bytes at
    // 142, as the wide node case shows.
    b[111] = 3;
    b[125] = '1';
    return b;
}

// MBF singles: 60.0 = 00 00 70 86, 15.0 = 00 00 70 84, -15.0 = 00 00 F0 84, 0.5 = 00 00 00 80.
using Mbf = std::array<std::uint8_t, 4>;
// The last byte is the exponent, offset by 128, and the top bit of the third byte is the sign,
// standing where the mantissa's leading 1 is implied. For 60, 0x70 stands for 0xF0 / 256 = 0.9375,
// and 0x86 - 0x80 = 6 gives 0.9375 * 64 = 60. An exponent of 0 means zero whatever the other bytes
// hold, hence the non-zero bytes in kMbfZero.
constexpr Mbf kMbf60{0x00, 0x00, 0x70, 0x86}, kMbf15{0x00, 0x00, 0x70, 0x84}, kMbfMinus15{0x00, 0x00, 0xF0, 0x84},
    kMbfHalf{0x00, 0x00, 0x00, 0x80}, kMbfZero{0x12, 0x34, 0x56, 0x00}, kMbfHuge{0xFF, 0xFF, 0x7F, 0xFF};

// Time left is not stored in this layout: it is the allowance at offset 76 less the minutes used
// at 80, both four-byte MBF singles. No node is set, and the cases expect 0.
std::vector<std::uint8_t> pcboard12(std::string_view graphics, Mbf allowed, Mbf used) {
    std::vector<std::uint8_t> b(128, ' ');
    put(b, 14, "ALICE QUILL");
    put(b, 56, graphics);
    std::copy(allowed.begin(), allowed.end(), b.begin() + 76);
    std::copy(used.begin(), used.end(), b.begin() + 80);
    return b;
}

// ---------------------------------------------------------------------------------------------

TEST(DropFileTypes, WordsNameTheirTypeAndFile) {
    struct Case {
        const char* word;
        const char* file;
    };
    const Case cases[] = {
        {"qbbs", "DORINFO1.DEF"}, {"RBBS", "DORINFO1.DEF"},   {"Pcb12", "PCBOARD.SYS"},   {"PCB14", "PCBOARD.SYS"},
        {"PCB15", "PCBOARD.SYS"}, {"wwiv", "CHAIN.TXT"},      {"Phoenix", "INFO.BBS"},    {"DOORSYS", "DOOR.SYS"},
        {"spitfire", "SFDOORS.DAT"}, {"2am", "JUMPER.DAT"},   {"TriBBS", "TRIBBS.SYS"},   {"door32", "DOOR32.SYS"},
        {" LOCAL ", ""},
    };
    for (const auto& c : cases) {
        auto type = bbs_type_from_word(c.word);
        // Stops before the dereference below, which needs a value.
        ASSERT_TRUE(type) << c.word;
        EXPECT_EQ(drop_file_name(*type), c.file) << c.word;
        // The word written back must read as the same type, or a node file written by the game breaks.
        EXPECT_EQ(bbs_type_from_word(bbs_type_word(*type)), type) << c.word;
    }
    for (const char* unknown : {"", "PCB16", "DOOR", "2AMX"}) EXPECT_FALSE(bbs_type_from_word(unknown)) << unknown;
}

TEST(DropFileFields, EachFormatGivesNameTimeAnsiNode) {
    struct Case {
        const char* label;
        BbsType type;
        // A view, not a copy. It can point at samples of different lengths because those arrays
        // live for the whole program.
        Lines lines;
        Caller want;
        bool local;
        int rows;
    };
    const Case cases[] = {
        {"DOOR.SYS short form", BbsType::DoorSys, kDoorSysShort, {"Alice", "Quill", 2400, false, 3}, false, 43},
        {"DOOR32.SYS", BbsType::Door32, kDoor32, {"Alice", "Quill", 5400, false, 4}, false, 24},
        {"DORINFO RBBS", BbsType::RBBS, kDorinfo, {"ALICE", "QUILL", 2700, true, 0}, false, 24},
        {"CHAIN.TXT", BbsType::WWIV, kChainTxt, {"Alice", "Quill", 3600, true, 0}, false, 25},
        {"SFDOORS.DAT", BbsType::Spitfire, kSfdoors, {"Alice", "Quill", 1980, false, 2}, false, 24},
        {"TRIBBS.SYS", BbsType::TriBBS, kTribbs, {"Alice", "Quill", 1500, true, 5}, false, 24},
        {"JUMPER.DAT", BbsType::TwoAM, kJumper, {"Alice", "Quill", 900, true, 0}, false, 24},
        {"INFO.BBS", BbsType::Phoenix, kInfoBbs, {"Alice", "Quill", 600, false, 0}, false, 24},
    };
    for (const auto& c : cases) {
        // Boards on Unix write bare LF, so each format has to give the same result with either
        // line ending.
        for (std::string_view eol : {"\r\n", "\n"}) {
            SCOPED_TRACE(std::string(c.label) + (eol.size() == 1 ? " LF" : " CR LF"));
            DropResult result = parse(c.type, join(c.lines, eol));
            expect_caller(result, c.want);
            // expect_caller has already reported the missing result; this keeps the reads below
            // from touching an empty optional.
            if (!result.info) continue;
            EXPECT_EQ(result.info->local, c.local);
            EXPECT_EQ(result.info->screen_rows, c.rows);
        }
    }
}

// Each row changes a single line of a sample whose caller is otherwise remote, so that line alone
// must turn the caller local. What marks it differs by format: a COM0 port, a zero, or the word
// TRUE.
TEST(DropFileFields, LocalCallersAreRecognised) {
    struct Case {
        BbsType type;
        Lines lines;
        Edit edit;
    };
    const Case cases[] = {
        {BbsType::DoorSys, kDoorSysShort, {1, "COM0:"}},  {BbsType::Door32, kDoor32, {1, "0"}},
        {BbsType::QBBS, kDorinfo, {4, "COM0"}},           {BbsType::RBBS, kDorinfo, {4, "0"}},
        {BbsType::WWIV, kChainTxt, {15, "0"}},            {BbsType::Spitfire, kSfdoors, {5, "0"}},
        {BbsType::TriBBS, kTribbs, {12, "0"}},            {BbsType::TwoAM, kJumper, {9, "0"}},
        {BbsType::Phoenix, kInfoBbs, {5, "TRUE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(drop_file_name(c.type)));
        DropResult result = parse(c.type, join(c.lines, "\r\n", {c.edit}));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_TRUE(result.info->local);
        // A local caller has no socket to take over, so the link must be stdio.
        EXPECT_EQ(result.info->link, LinkKind::Stdio);
    }
}

// The flag is a word in some formats and a code in others. For DOOR.SYS, GR and RIP mean ANSI
// while NG in either case and 7E do not; for DOOR32.SYS the codes 1, 2 and 4 all count and the
// sample's 0 does not.
TEST(DropFileFields, AnsiFlagReadsPerFormat) {
    struct Case {
        BbsType type;
        Lines lines;
        std::vector<Edit> edits;
        bool ansi;
    };
    const Case cases[] = {
        // The same digit means different things to RBBS and to QuickBBS.
        {BbsType::RBBS, kDorinfo, {{10, "0"}}, false},
        {BbsType::RBBS, kDorinfo, {{10, "1"}}, false},
        {BbsType::RBBS, kDorinfo, {{10, "2"}}, true},
        {BbsType::QBBS, kDorinfo, {{10, "0"}}, false},
        {BbsType::QBBS, kDorinfo, {{10, "1"}}, true},
        {BbsType::DoorSys, kDoorSysShort, {{20, "GR"}}, true},
        {BbsType::DoorSys, kDoorSysShort, {{20, "ng"}}, false},
        {BbsType::DoorSys, kDoorSysShort, {{20, "7E"}}, false},
        {BbsType::DoorSys, kDoorSysShort, {{20, "RIP"}}, true},
        {BbsType::Door32, kDoor32, {{10, "1"}}, true},
        {BbsType::Door32, kDoor32, {{10, "2"}}, true},
        {BbsType::Door32, kDoor32, {{10, "4"}}, true},
        {BbsType::WWIV, kChainTxt, {{14, "0"}}, false},
        {BbsType::Spitfire, kSfdoors, {{10, "TRUE"}}, true},
        {BbsType::TriBBS, kTribbs, {{6, "N"}}, false},
        {BbsType::TriBBS, kTribbs, {{6, "N"}, {20, "Y"}}, true},
        {BbsType::TwoAM, kJumper, {{16, "FALSE"}}, false},
        {BbsType::Phoenix, kInfoBbs, {{8, "TRUE"}}, true},
    };
    for (const auto& c : cases) {
        // Names only the first edit, so a row with several edits should put the telling one first.
        SCOPED_TRACE(std::string(bbs_type_word(c.type)) + " line " + std::to_string(c.edits.front().line) + " = " +
                     c.edits.front().value);
        DropResult result = parse(c.type, join(c.lines, "\r\n", c.edits));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->ansi, c.ansi);
    }
}

// Unreadable time gives 0 rather than a refusal, and a negative value passes through with its sign
// (-3 minutes is -180 seconds). The twenty-digit case must end at the largest 64-bit value, which
// needs clamping both while reading the digits and when multiplying by 60.
TEST(DropFileFields, TimeLeftIsReadLeniently) {
    struct Case {
        BbsType type;
        Lines lines;
        std::vector<Edit> edits;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {BbsType::WWIV, kChainTxt, {{16, "  3600.5"}}, 3600},
        {BbsType::WWIV, kChainTxt, {{16, "3600   "}}, 3600},
        {BbsType::WWIV, kChainTxt, {{16, ""}}, 0},
        // DOOR.SYS minutes only count when the seconds line is unusable.
        {BbsType::DoorSys, kDoorSysShort, {{18, ""}, {19, "40"}}, 2400},
        {BbsType::DoorSys, kDoorSysShort, {{18, "n/a"}, {19, " 7 "}}, 420},
        {BbsType::DoorSys, kDoorSysShort, {{18, "30"}, {19, "40"}}, 30},
        // EleBBS's enormous allowance is passed on untouched; the door decides.
        {BbsType::Door32, kDoor32, {{9, "32699"}, {12, ""}}, 32699 * 60},
        {BbsType::Door32, kDoor32, {{9, "99999999999999999999"}}, std::numeric_limits<std::int64_t>::max()},
        {BbsType::QBBS, kDorinfo, {{12, " 45 "}}, 2700},
        {BbsType::Spitfire, kSfdoors, {{7, "-3"}}, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(bbs_type_word(c.type)) + " line " + std::to_string(c.edits.front().line) + " = '" +
                     c.edits.front().value + "'");
        DropResult result = parse(c.type, join(c.lines, "\n", c.edits));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->seconds_left, c.seconds);
    }
}

// An implausible count is replaced by 24, not pulled to the nearest limit: 201 gives 24, not 200.
// The samples carry 43 and 25, so a result of 24 cannot be the unedited value.
TEST(DropFileFields, ScreenRowsStayPlausible) {
    struct Case {
        BbsType type;
        Lines lines;
        Edit edit;
        int rows;
    };
    const Case cases[] = {
        {BbsType::DoorSys, kDoorSysShort, {21, "25"}, 25}, {BbsType::DoorSys, kDoorSysShort, {21, "9"}, 24},
        {BbsType::DoorSys, kDoorSysShort, {21, "10"}, 10}, {BbsType::DoorSys, kDoorSysShort, {21, "201"}, 24},
        {BbsType::DoorSys, kDoorSysShort, {21, ""}, 24},   {BbsType::WWIV, kChainTxt, {10, "200"}, 200},
        {BbsType::WWIV, kChainTxt, {10, "0"}, 24},         {BbsType::WWIV, kChainTxt, {10, "-50"}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(bbs_type_word(c.type)) + " rows '" + c.edit.value + "'");
        DropResult result = parse(c.type, join(c.lines, "\r\n", {c.edit}));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->screen_rows, c.rows);
    }
}

// For DORINFO the two name lines are joined and split again at the first space, so MARY ANN plus
// SMITH gives MARY and ANN SMITH, and an empty first line moves SMITH into first place.
TEST(DropFileFields, NameComesFromTheRightLine) {
    struct Case {
        BbsType type;
        Lines lines;
        std::vector<Edit> edits;
        const char* first;
        const char* last;
    };
    // In the DOOR.SYS row the literal is broken after \x1b because A is a hex digit and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        // A blank real name falls back on the alias.
        {BbsType::Door32, kDoor32, {{6, "  "}}, "quill", ""},
        {BbsType::WWIV, kChainTxt, {{3, ""}}, "quill", ""},
        // ENiGMA repeats the alias's first word as both halves; it is taken as given.
        {BbsType::QBBS, kDorinfo, {{7, "TESTER"}, {8, "TESTER"}}, "TESTER", "TESTER"},
        {BbsType::QBBS, kDorinfo, {{7, "MARY ANN"}, {8, "SMITH"}}, "MARY", "ANN SMITH"},
        {BbsType::QBBS, kDorinfo, {{7, ""}, {8, "SMITH"}}, "SMITH", ""},
        {BbsType::DoorSys, kDoorSysShort, {{10, " \x1b" "Alice\x7f   Quill "}}, "Alice", "Quill"},
        {BbsType::TwoAM, kJumper, {{3, "Cher"}, {5, "Other"}, {6, "Name"}}, "Cher", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(bbs_type_word(c.type)) + " expecting " + c.first);
        DropResult result = parse(c.type, join(c.lines, "\r\n", c.edits));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->first_name, c.first);
        EXPECT_EQ(result.info->last_name, c.last);
    }
}

// Only comm type 2 with a handle that fits an int gives a socket; everything else falls back to
// stdio with -1. The handle 4294967301 is 2^32 + 5, so cutting it to 32 bits would yield 5, a
// believable but wrong socket.
TEST(DropFileLinks, Door32HandsOverSocketOrStdio) {
    struct Case {
        const char* comm;
        const char* handle;
        bool local;
        LinkKind link;
        int socket;
    };
    const Case cases[] = {
        {"2", "5", false, LinkKind::Socket, 5},
        {"2", "0", false, LinkKind::Socket, 0},
        {"2", "-1", false, LinkKind::Stdio, -1},  // ENiGMA runs its doors on stdio
        {"2", "", false, LinkKind::Stdio, -1},
        {"2", "4294967301", false, LinkKind::Stdio, -1},
        {"1", "3", false, LinkKind::Stdio, -1},
        {"0", "0", true, LinkKind::Stdio, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("comm ") + c.comm + " handle '" + c.handle + "'");
        DropResult result = parse(BbsType::Door32, join(kDoor32, "\r\n", {{1, c.comm}, {2, c.handle}}));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->local, c.local);
        EXPECT_EQ(result.info->link, c.link);
        EXPECT_EQ(result.info->socket_handle, c.socket);
    }
}

// Bare COM0 means a local caller, but COM0 followed by STDIO, SOCKET or HANDLE means a remote one.
// If the number is missing or negative, the caller stays remote and only the link falls back to
// stdio. An empty line is not local either.
TEST(DropFileLinks, DoorSysPortLine) {
    struct Case {
        const char* port;
        bool local;
        LinkKind link;
        int socket;
    };
    const Case cases[] = {
        {"COM0:", true, LinkKind::Stdio, -1},         {"com0", true, LinkKind::Stdio, -1},
        {"COM1:", false, LinkKind::Stdio, -1},        {"COM0:STDIO", false, LinkKind::Stdio, -1},
        {"COM0:SOCKET12", false, LinkKind::Socket, 12}, {"com0:handle9", false, LinkKind::Socket, 9},
        {"COM0:SOCKET", false, LinkKind::Stdio, -1},  {"COM0:SOCKET-3", false, LinkKind::Stdio, -1},
        {"", false, LinkKind::Stdio, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("line 1 '") + c.port + "'");
        DropResult result = parse(BbsType::DoorSys, join(kDoorSysShort, "\r\n", {{1, c.port}}));
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->local, c.local);
        EXPECT_EQ(result.info->link, c.link);
        EXPECT_EQ(result.info->socket_handle, c.socket);
    }
}

TEST(DropFilePcboard, Pcboard14And15Records) {
    struct Case {
        const char* label;
        // Alters a fresh copy of the record from pcboard14, so no change carries over to the next
        // case.
        std::function<void(std::vector<std::uint8_t>&)> change;
        Caller want;
        bool local;
    };
    const Case cases[] = {
        {"plain", [](auto&) {}, {"ALICE", "QUILL", 2700, true, 3}, false},
        {"no graphics", [](auto& b) { b[11] = 'N'; }, {"ALICE", "QUILL", 2700, false, 3}, false},
        {"7-bit", [](auto& b) { b[11] = '7'; }, {"ALICE", "QUILL", 2700, false, 3}, false},
        {"local", [](auto& b) { put(b, 18, "Local"); }, {"ALICE", "QUILL", 2700, true, 3}, true},
        {"blank full name", [](auto& b) { put(b, 84, std::string(25, ' ')); }, {"ALICE", "", 2700, true, 3}, false},
        {"time gone", [](auto& b) { b[109] = 0xFF, b[110] = 0xFF; }, {"ALICE", "QUILL", -60, true, 3}, false},
        {"wide node",
         [](auto& b) {
             // Growing to 144 bytes makes offsets 142 and 143 exist. They are little-endian: 0x2C
             // + 0x01 * 256 = 300. The "time gone" case reads its two bytes as signed, so FF FF is
             // -1 minute, or -60 seconds.
             b[111] = 255;
             b.resize(144, 0);
             b[142] = 0x2C, b[143] = 0x01;
         },
         {"ALICE", "QUILL", 2700, true, 300},
         false},
        // Without bytes past the record there is no wide node to read.
        {"wide node missing", [](auto& b) { b[111] = 255; }, {"ALICE", "QUILL", 2700, true, 0}, false},
    };
    for (BbsType type : {BbsType::PCB14, BbsType::PCB15}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(bbs_type_word(type)) + " " + c.label);
            auto bytes = pcboard14();
            c.change(bytes);
            DropResult result = parse_drop_file(type, bytes);
            expect_caller(result, c.want);
            // Needed because a failed ASSERT inside expect_caller does not end this loop.
            if (result.info) {
                EXPECT_EQ(result.info->local, c.local);
            }
        }
    }
}

// Seconds are (allowed - used) * 60, so used time of -15 adds to the allowance: 60 + 15 = 75
// minutes. Half a minute must give 30, which rules out rounding to whole minutes first, and the
// huge value has to clamp instead of overflowing.
TEST(DropFilePcboard, Pcboard12Record) {
    struct Case {
        const char* graphics;
        Mbf allowed, used;
        std::int64_t seconds;
        bool ansi;
    };
    const Case cases[] = {
        {"-1", kMbf60, kMbf15, 45 * 60, true},
        {" 0", kMbf60, kMbf15, 45 * 60, false},
        {"7E", kMbf60, kMbf15, 45 * 60, false},
        {"-1", kMbf60, kMbfZero, 60 * 60, true},
        {"-1", kMbf60, kMbfMinus15, 75 * 60, true},
        {"-1", kMbfHalf, kMbfZero, 30, true},
        {"-1", kMbfHuge, kMbfZero, std::numeric_limits<std::int64_t>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("graphics '") + c.graphics + "' expecting " + std::to_string(c.seconds));
        expect_caller(parse_drop_file(BbsType::PCB12, pcboard12(c.graphics, c.allowed, c.used)),
                      {"ALICE", "QUILL", c.seconds, c.ansi, 0});
    }
}

// The message tells two failures apart: a file that stops before the name line, and one where that
// line exists but holds nothing usable. A name made only of control characters counts as blank.
TEST(DropFileRefusals, IncompleteFilesAreRefusedWithFileAndPlace) {
    std::string dorinfo_blank = join(kDorinfo, "\r\n", {{7, " "}, {8, "\x01"}});
    std::vector<std::uint8_t> pcb_blank = pcboard14();
    // Both name fields are emptied, one with blanks and one with NULs, so the fallback fails as
    // well. The error then names the full name's offset, 84.
    put(pcb_blank, 25, std::string(15, ' '));
    put(pcb_blank, 84, std::string(25, '\0'));
    struct Case {
        BbsType type;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {BbsType::DoorSys, bytes_of(join(Lines(kDoorSysShort).first(9))), "DOOR.SYS: the file ends before line 10"},
        {BbsType::DoorSys, bytes_of(join(kDoorSysShort, "\r\n", {{10, "  \t "}})),
         "DOOR.SYS: no caller name on line 10"},
        {BbsType::Door32, bytes_of(join(Lines(kDoor32).first(5))), "DOOR32.SYS: the file ends before line 6"},
        {BbsType::Door32, bytes_of(join(Lines(kDoor32).first(6), "\n", {{6, ""}})),
         "DOOR32.SYS: no caller name on line 6"},
        {BbsType::RBBS, bytes_of(join(Lines(kDorinfo).first(6))), "DORINFO1.DEF: the file ends before line 7"},
        {BbsType::QBBS, bytes_of(dorinfo_blank), "DORINFO1.DEF: no caller name on line 7"},
        {BbsType::WWIV, bytes_of(join(Lines(kChainTxt).first(2))), "CHAIN.TXT: the file ends before line 3"},
        {BbsType::Spitfire, bytes_of(join(Lines(kSfdoors).first(1))), "SFDOORS.DAT: the file ends before line 2"},
        {BbsType::TriBBS, bytes_of(join(kTribbs, "\r\n", {{2, ""}})), "TRIBBS.SYS: no caller name on line 2"},
        {BbsType::TwoAM, bytes_of(join(Lines(kJumper).first(2))), "JUMPER.DAT: the file ends before line 3"},
        {BbsType::Phoenix, {}, "INFO.BBS: the file ends before line 1"},
        {BbsType::PCB14, std::vector<std::uint8_t>(127, ' '), "PCBOARD.SYS: only 127 bytes"},
        {BbsType::PCB15, {}, "PCBOARD.SYS: only 0 bytes"},
        {BbsType::PCB12, std::vector<std::uint8_t>(100, ' '), "PCBOARD.SYS: only 100 bytes"},
        {BbsType::PCB14, pcb_blank, "PCBOARD.SYS: no caller name at offset 84"},
        {BbsType::PCB12, std::vector<std::uint8_t>(128, ' '), "PCBOARD.SYS: no caller name at offset 14"},
        {BbsType::Local, bytes_of(join(kDoorSysShort)), "no drop file"},
    };
    // Local is refused even when handed a complete DOOR.SYS, since that type has no drop file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        DropResult result = parse_drop_file(c.type, c.bytes);
        EXPECT_FALSE(result.info);
        // Matches part of the message, so wording around the expected text may change without
        // breaking this test.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

TEST(DropFileReading, RealBbsFixtures) {
    // VORTH_SOURCE_DIR has to be defined by the build as a string literal, which lets the test
    // find its fixtures from whatever directory it runs in.
    const std::string dir = std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles";

    DropResult door_sys = read_drop_file(dir, BbsType::DoorSys, 1);
    expect_caller(door_sys, {"Terry", "Tester", 15360, true, 1});
    // Repeated here because the check inside expect_caller cannot stop this test before the
    // dereferences that follow.
    ASSERT_TRUE(door_sys.info);
    EXPECT_FALSE(door_sys.info->local);
    EXPECT_EQ(door_sys.info->screen_rows, 25);

    // Written on Unix as door32.sys, in lower case.
    DropResult door32 = read_drop_file(dir, BbsType::Door32, 1);
    expect_caller(door32, {"Terry", "Tester", 546 * 60, true, 1});
    ASSERT_TRUE(door32.info);
    EXPECT_FALSE(door32.info->local);
    EXPECT_EQ(door32.info->link, LinkKind::Stdio);
}

// The node's decimal number comes first, then a letter with A for 10, then the scheme where 10 is
// 0 and A is 11, and last DORINFO1.DEF. Node 12 is thus tried as 12, C (12 - 10 = 2 past A), then
// B (12 - 11 = 1 past A). File names match in any case. A file whose digit merely ends the node
// number, such as DORINFO2.DEF for node 12, must not be taken.
TEST(DropFileReading, DorinfoNamesForEveryNode) {
    struct Case {
        int node;
        std::vector<const char*> files;
        const char* chosen;  // nullptr: none of them is this node's
    };
    const Case cases[] = {
        {3, {"DORINFO1.DEF", "DORINFO3.DEF"}, "DORINFO3.DEF"},
        {3, {"DORINFO1.DEF", "DORINFO2.DEF"}, "DORINFO1.DEF"},
        {3, {"dorinfo3.def"}, "dorinfo3.def"},
        {0, {"DORINFO1.DEF", "DORINFO0.DEF"}, "DORINFO1.DEF"},
        {10, {"DORINFO1.DEF", "DORINFO10.DEF", "DORINFOA.DEF"}, "DORINFO10.DEF"},
        {10, {"DORINFO1.DEF", "dorinfoa.def"}, "dorinfoa.def"},
        {10, {"DORINFO1.DEF", "DORINFO0.DEF"}, "DORINFO0.DEF"},
        {12, {"DORINFO1.DEF", "DorInfoC.Def"}, "DorInfoC.Def"},
        {15, {"dorinfof.def", "DORINFO1.DEF"}, "dorinfof.def"},
        {35, {"DORINFOZ.DEF"}, "DORINFOZ.DEF"},
        {36, {"DORINFO36.DEF", "DORINFO1.DEF"}, "DORINFO36.DEF"},
        // Node 10 as 0, then a for 11: how a board with a directory per node names them.
        {11, {"DORINFO1.DEF", "DORINFOa.DEF"}, "DORINFOa.DEF"},
        {12, {"DORINFOb.DEF"}, "DORINFOb.DEF"},
        {36, {"DORINFOz.DEF", "DORINFO1.DEF"}, "DORINFOz.DEF"},
        {12, {"DORINFOB.DEF", "DORINFOC.DEF"}, "DORINFOC.DEF"},  // A for 10 is the older, wider use
        {12, {"DORINFO0.DEF", "DORINFO2.DEF"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node) + " expecting " + (c.chosen ? c.chosen : "nothing"));
        // A new directory for each row, so files from an earlier row cannot be picked up.
        TempDir dir;
        // Each file carries its own name as the caller's last name, to show which one was read.
        for (const char* file : c.files) dir.write(file, join(kDorinfo, "\r\n", {{8, file}}));
        DropResult result = read_drop_file(dir.path(), BbsType::RBBS, c.node);
        if (!c.chosen) {
            EXPECT_FALSE(result.info);
            EXPECT_NE(result.error.find("DORINFOC.DEF"), std::string::npos) << result.error;
            EXPECT_NE(result.error.find(dir.path()), std::string::npos) << result.error;
            continue;
        }
        ASSERT_TRUE(result.info) << result.error;
        EXPECT_EQ(result.info->last_name, c.chosen);
        // The reported path keeps the spelling found on disk, not the upper-case name that was
        // looked for.
        EXPECT_EQ(result.file, dir.path() + "/" + c.chosen);  // what the log will name
    }
}

// With no file present the error can only give the expected name, DOOR.SYS. Once a file has been
// read, the error must give its full path as spelled on disk, here in lower case.
TEST(DropFileReading, ErrorsNameTheFileThatWasRead) {
    TempDir dir;
    EXPECT_FALSE(read_drop_file(dir.path(), BbsType::DoorSys, 1).info);
    EXPECT_NE(read_drop_file(dir.path(), BbsType::DoorSys, 1).error.find("DOOR.SYS"), std::string::npos);

    dir.write("door.sys", join(kDoorSysShort, "\n", {{10, ""}}));
    DropResult result = read_drop_file(dir.path(), BbsType::DoorSys, 1);
    EXPECT_FALSE(result.info);
    EXPECT_EQ(result.error, dir.path() + "/door.sys: no caller name on line 10");

    EXPECT_FALSE(read_drop_file(dir.path(), BbsType::Local, 1).info);
}

// Reads an optional sign and digits after leading blanks and ignores whatever follows, so "57600
// BAUD,N,8,1" gives 57600. The sign must touch a digit: "- 5" has no value. Numbers beyond 64 bits
// clamp to the limit on their side, and the smallest value itself must be read exactly although
// its magnitude is one more than the largest.
TEST(DropFileParsing, LeadingInteger) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  42  ", 42},
        {"\t-7", -7},
        {"+3x", 3},
        {"57600 BAUD,N,8,1", 57600},
        {"3600.5", 3600},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"- 5", std::nullopt},
        {"-", std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-99999999999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(leading_integer(c.text), c.value) << "'" << c.text << "'";
}

// Control bytes are dropped, not treated as gaps, so a tab between two words glues them into one
// first name. Runs of spaces count as one gap, and all that follows the first gap is the last
// name.
TEST(DropFileParsing, SplitCallerName) {
    struct Case {
        std::string_view full;
        bool ok;
        const char* first;
        const char* last;
    };
    // The row with an embedded NUL gives its length explicitly, since counting to the NUL would
    // stop after "Ter". The 10 covers nine characters plus the literal's own terminator, which
    // must be dropped as well.
    const Case cases[] = {
        {"Terry Tester", true, "Terry", "Tester"},
        {"  Terry   Tester  ", true, "Terry", "Tester"},
        {"Mary Ann Smith", true, "Mary", "Ann Smith"},
        {"Cher", true, "Cher", ""},
        {"Te\x01rry\tTester", true, "TerryTester", ""},
        {std::string_view("Ter\0ry X\x7f", 10), true, "Terry", "X"},
        {"J\x81rgen M\x81ller", true, "J\x81rgen", "M\x81ller"},  // CP437 letters are kept
        {"", false, "", ""},
        {" \x1b\r\n ", false, "", ""},
    };
    for (const auto& c : cases) {
        // A fresh record per row: when the split fails, both names are expected to be empty.
        DropInfo info;
        EXPECT_EQ(split_caller_name(c.full, info), c.ok) << "'" << c.full << "'";
        EXPECT_EQ(info.first_name, c.first) << "'" << c.full << "'";
        EXPECT_EQ(info.last_name, c.last) << "'" << c.full << "'";
    }
}

// Feeds every input to each listed type, whatever format it was made for, and asks only that the
// outcome passes expect_sane. The list is written by hand, so a new BbsType needs an entry here to
// be covered.
TEST(DropFileParsing, GarbageNeverBreaksAReader) {
    const BbsType types[] = {BbsType::Local,   BbsType::QBBS,    BbsType::RBBS,   BbsType::PCB12,    BbsType::PCB14,
                             BbsType::PCB15,   BbsType::WWIV,    BbsType::Phoenix, BbsType::DoorSys, BbsType::Spitfire,
                             BbsType::TwoAM,   BbsType::TriBBS,  BbsType::Door32};
    std::vector<std::vector<std::uint8_t>> inputs;
    // Every prefix of every well-formed file: each place a BBS might have stopped writing.
    for (Lines lines : {Lines(kDoorSysShort), Lines(kDoor32), Lines(kDorinfo), Lines(kChainTxt), Lines(kSfdoors),
                        Lines(kTribbs), Lines(kJumper), Lines(kInfoBbs)}) {
        std::string text = join(lines);
        // Runs from the empty file to the complete one and cuts at every byte, so some inputs end
        // between CR and LF or in the middle of a number.
        for (std::size_t n = 0; n <= text.size(); ++n) inputs.push_back(bytes_of(text.substr(0, n)));
    }
    auto pcb = pcboard14();
    // 255 sends the reader to the wide node at 142 and 143, which makes lengths 142 to 144 the
    // interesting ones: neither byte, one byte, then both.
    pcb[111] = 255;
    for (std::size_t n = 0; n <= 144; ++n) {
        auto bytes = pcb;
        // Cuts the 128-byte record short or pads it with 0xFF. At 144 bytes the wide node is FF
        // FF, which must still not come out negative.
        bytes.resize(n, 0xFF);
        inputs.push_back(bytes);
    }
    // Random bytes drawn mostly from what the readers look for.
    std::mt19937 random(1);
    static const char kAlphabet[] = "\r\n\r\n  0123456789-+:COMSOCKETYNTF\x1a\x7f\xff\x81";
    const std::string_view alphabet(kAlphabet, sizeof kAlphabet);  // the terminating NUL is wanted too
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> bytes(random() % 400);
        // Odd rounds use any byte value. Even rounds draw from the alphabet, where CR and LF
        // appear twice to get more line breaks, so input gets past the first line more often.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(i % 2 ? random() : alphabet[random() % alphabet.size()]);
        inputs.push_back(bytes);
    }
    // One very long line without a terminator, followed below by thousands of empty lines: the two
    // extremes for splitting text into lines.
    inputs.push_back(bytes_of(std::string(100000, 'x')));
    inputs.push_back(bytes_of(std::string(5000, '\n')));
    for (const auto& input : inputs) {
        for (BbsType type : types) {
            expect_sane(parse_drop_file(type, input));
            // A failed ASSERT leaves only expect_sane, so without this check one fault could be
            // reported for thousands of inputs.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace vorth
