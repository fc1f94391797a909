// The random events of EVENTS.DAT: the shipped ten, and how one is played.
#include "turn/random_event.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "setup/data_build.h"
#include "turn/event_record.h"
#include "turn/turn_fixture.h"

namespace vorth::test {
namespace {

std::vector<EventRecord> shipped_events() {
    for (const ShippedFile& file : shipped_files()) {
        if (file.output != std::string_view(kEventsFile)) continue;
        Compiled c = compile_shipped(file, std::string(VORTH_SOURCE_DIR) + "/data");
        EXPECT_TRUE(c.ok()) << (c.errors.empty() ? "" : c.errors[0]);
        std::vector<EventRecord> events;
        for (std::size_t at = 0; at + kEventRecordSize <= c.bytes.size(); at += kEventRecordSize)
            events.push_back(event_record_layout().decode(std::span(c.bytes).subspan(at, kEventRecordSize)));
        EXPECT_EQ(c.bytes.size() % kEventRecordSize, 0u);
        return events;
    }
    ADD_FAILURE() << "EVENTS.DAT is not built";
    return {};
}

TEST(Events, TheRecordLayoutCoversEveryByte) {
    EXPECT_EQ(event_record_layout().first_gap(), "");
    EventRecord e;
    e.event_text[9] = "x";
    e.yes_alignment = -2;
    e.no_alignment = 258;
    e.no_text[2] = "yz";
    const auto bytes = event_record_layout().encode(e);
    ASSERT_EQ(bytes.size(), 4100u);
    EXPECT_EQ(bytes[9 * 256], 1);  // length byte of the tenth text line
    EXPECT_EQ(bytes[9 * 256 + 1], 'x');
    EXPECT_EQ(bytes[2560], 0xFE);
    EXPECT_EQ(bytes[2561], 0xFF);
    EXPECT_EQ(bytes[2562], 2);
    EXPECT_EQ(bytes[2563], 1);
    EXPECT_EQ(bytes[3332 + 2 * 256], 2);
    EXPECT_EQ(bytes[3332 + 2 * 256 + 2], 'z');
}

TEST(Events, TheShippedTenAskAQuestionWhoseAnswerMatters) {
    const auto events = shipped_events();
    ASSERT_EQ(events.size(), 10u);
    for (std::size_t n = 0; n < events.size(); ++n) {
        const EventRecord& e = events[n];
        std::string last;
        for (const auto& line : e.event_text) {
            EXPECT_LE(visible_length(line), 79u) << "event " << n + 1;
            if (!line.empty()) last = line;
        }
        EXPECT_NE(strip_codes(last).find("?  (Y/n)"), std::string::npos) << "event " << n + 1;
        EXPECT_GT(e.yes_alignment, 0) << "event " << n + 1;  // the kind answer is yes
        EXPECT_LT(e.no_alignment, 0) << "event " << n + 1;
        EXPECT_FALSE(e.yes_text[0].empty());
        EXPECT_FALSE(e.no_text[0].empty());
    }
}

struct EventHarness : TurnHarness {
    EventHarness() {
        EventRecord a, b;
        a.event_text[0] = "`9First event?";
        b.event_text = {"`9A stranger asks for bread.", "", "`9Will you give it?  (`!Y`9/`!n`9)"};
        b.yes_alignment = 4;
        b.no_alignment = -7;
        b.yes_text = {"`0He blesses you.", "", "`0Thank you."};
        b.no_text = {"`8He curses you.", "", ""};
        auto bytes = event_record_layout().encode(a);
        auto second = event_record_layout().encode(b);
        bytes.insert(bytes.end(), second.begin(), second.end());
        game_dir.write_bytes(kEventsFile, bytes);
        visit.player.alignment = 50;
    }
};

TEST(Events, AnEventIsPlayedAndItsAnswerShiftsAlignment) {
    for (char answer : {'N', '\r'}) {
        EventHarness h;
        h.keys(std::string(1, answer) + " ");
        int n = 2;
        random_event(h.visit, n);
        EXPECT_EQ(n, 10);
        const bool yes = answer != 'N';
        EXPECT_EQ(h.visit.player.alignment, yes ? 54 : 43);
        auto lines = h.report();
        std::size_t row = coded_row(lines, "`9A stranger asks for bread.");
        EXPECT_EQ(lines.at(row).text, "Will you give it?  (Y/n)");  // the empty line is not shown
        coded_row(lines, yes ? "`0He blesses you." : "`8He curses you.", row);
        EXPECT_EQ(h.shown("Thank you."), yes);
        EXPECT_FALSE(h.shown("First event?"));
    }
}

TEST(Events, AMissingEventIsAFileError) {
    EventHarness h;
    int n = 3;  // the file holds two
    EXPECT_THROW(random_event(h.visit, n), FatalFileError);
    int none = 0;
    random_event(h.visit, none);  // not an event number: nothing read, nothing shown
    EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace vorth::test
