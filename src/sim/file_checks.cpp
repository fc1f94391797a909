/*
 * Checks the game's mailboxes, daily news and waits for a key, and reports each fault as a
 * sentence; an empty result means none was found. Mailboxes are walked message by message from
 * start mark to end mark. News is compared across the day's rollover, so read_news has to run
 * before it and check_news_rotated after it with that snapshot. check_wait looks only at the
 * screen text and the unsent count it is given.
 */
#include "sim/file_checks.h"

#include <algorithm>

#include "core/mailbox_format.h"
#include "core/news_files.h"
#include "sim/policy.h"

namespace vorth::sim {

namespace {

bool digits(std::string_view s) {
    // Ten digits at most keeps std::stoll from overflowing on text that passes.
    return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The faults of one mailbox's lines: every line belongs to a message "START>", sender number,
// header, separator, body, "<END"; a trade deal's amounts are numbers.
std::vector<std::string> mailbox_faults(const std::string& name, const std::vector<std::string>& lines) {
    std::vector<std::string> faults;
    auto fault = [&](std::size_t line, const std::string& what) {
        faults.push_back(name + " line " + std::to_string(line + 1) + ": " + what);
    };
    std::size_t i = 0;
    // Stops after the first faulty message, though that one may report several bad amounts.
    while (i < lines.size() && faults.empty()) {
        if (lines[i] != kMessageStart) {
            fault(i, "stands outside any message");
            break;
        }
        const std::size_t start = i;
        std::size_t end = start + 1;
        while (end < lines.size() && lines[end] != kMessageEnd && lines[end] != kMessageStart) ++end;
        if (end >= lines.size() || lines[end] != kMessageEnd) {
            fault(start, "a message without its end");
            break;
        }
        // A start mark at 0, sender, header and separator at 1 to 3 and the end mark at 4 make the
        // smallest message, with an empty body: 4 - 0 is just enough. The later branches rely on
        // this to read start + 1.
        if (end - start < 4) fault(start, "a message without its sender, header and separator");
        else if (!digits(lines[start + 1]) || std::stoll(lines[start + 1]) >= 256)
            fault(start + 1, "the sender \"" + lines[start + 1] + "\" is no realm's number");
        else if (lines[start + 4 < end ? start + 4 : start] == kTradeDealProposal) {
            // TRADEDEAL>, Offered is:, five amounts, Requested is:, five amounts.
            if (end - (start + 4) < 13) {
                fault(start + 4, "a trade deal without its ten amounts");
            } else {
                // The deal's mark is at start + 4, so the offers fill start + 6 to start + 10 and
                // the requests start + 12 to start + 16, which the length test above guarantees to
                // exist.
                for (std::size_t k = 0; k < 5; ++k) {
                    if (!digits(lines[start + 6 + k])) fault(start + 6 + k, "an offered amount that is no number");
                    if (!digits(lines[start + 12 + k])) fault(start + 12 + k, "a requested amount that is no number");
                }
            }
        }
        i = end + 1;
    }
    return faults;
}

}  // namespace

std::vector<std::string> check_mailbox(const GameDir& dir, const std::string& name) {
    const auto lines = dir.read_lines(name);
    if (!lines) return {};
    return mailbox_faults(name, *lines);
}

std::vector<std::string> check_mailboxes(const GameDir& dir) {
    std::vector<std::string> faults;
    for (const std::string& name : dir.list_matching("MAIL*.DAT"))
        for (auto& f : check_mailbox(dir, name)) faults.push_back(std::move(f));
    return faults;
}

NewsFiles read_news(const GameDir& dir) {
    NewsFiles files;
    for (int n = 1; n <= 6; ++n) files[static_cast<std::size_t>(n - 1)] = dir.read_bytes(news_file_name(n));
    return files;
}

std::vector<std::string> check_news_rotated(const NewsFiles& before, const GameDir& dir) {
    std::vector<std::string> faults;
    for (int n = 1; n <= 6; ++n) {
        const auto& was = before[static_cast<std::size_t>(n - 1)];
        if (!was) continue;
        // For n = 6 this reads the seventh file, which the snapshot does not hold. A missing file
        // compares unequal to saved bytes and so is a fault.
        if (dir.read_bytes(news_file_name(n + 1)) != was)
            faults.push_back(news_file_name(n) + " did not become " + news_file_name(n + 1) + " at the rollover");
    }
    if (!dir.exists(news_file_name(1))) faults.push_back("no " + news_file_name(1) + " after the rollover");
    return faults;
}

std::optional<std::string> check_wait(std::string_view screen, std::size_t unsent) {
    if (unsent > 0)
        return "the game waits for a key with " + std::to_string(unsent) + " bytes of its screen still unsent";
    // all_of is true on an empty range, so an empty screen counts as blank.
    if (std::all_of(screen.begin(), screen.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }))
        return std::string("the game waits for a key on a blank screen");
    return std::nullopt;
}

}  // namespace vorth::sim
