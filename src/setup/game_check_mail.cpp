// The mailboxes (MAIL<n+1>.DAT, and MAIL<n+1>R.DAT as a reading cut off left it): lines outside
// any message, messages cut short, proposals the reader would cancel, control bytes in what the
// reader shows, and mailboxes of realms that are gone.
#include <cctype>

#include "core/expedition_records.h"
#include "core/mailbox_format.h"
#include "relations/trade_deal.h"
#include "setup/game_check_pass.h"

namespace vorth {

namespace {

// The realm a mailbox's name belongs to (0-based), when it is one of the names the game gives.
std::optional<int> mailbox_owner(std::string_view upper) {
    if (!upper.starts_with("MAIL") || !upper.ends_with(".DAT")) return std::nullopt;
    std::string_view number = upper.substr(4, upper.size() - 8);
    if (number.ends_with('R')) number.remove_suffix(1);
    if (number.empty() || number.size() > 3 || number.front() == '0') return std::nullopt;
    int k = 0;
    for (char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        k = k * 10 + (c - '0');
    }
    if (k < 1 || k > kMaxRealms) return std::nullopt;
    return k - 1;
}

const char* proposal_kind(std::string_view marker) {
    if (marker == kSiegeProposal) return "siege invitation";
    if (marker == kTradeDealProposal) return "trade deal";
    return "treaty proposal";
}

// Why the mailbox reader would cancel the proposal instead of offering it; empty when it stands.
// The same tests as the reader's and each rule's, in their order.
std::string cancelled_because(const CheckPass& pass, const MailMessage& m, int owner) {
    const auto sender = body_number(m.sender, 0, kMaxRealms - 1);
    if (!sender || !pass.is_realm(*sender)) return "its sender line names no realm";
    if (message_header(MessageKind::Proposal, pass.realms[static_cast<std::size_t>(*sender)]) != m.header)
        return "realm " + std::to_string(*sender + 1) + " no longer gives the header it was sent under";
    if (*sender == owner) return "it comes from the mailbox's own realm";
    const auto& body = m.body;
    const std::string_view marker = proposal_marker(m);
    bool sound = true;
    if (marker == kTradeDealProposal) {
        sound = parse_trade_deal(body).has_value();
    } else if (marker == kTreatyProposal) {
        sound = body.size() > 2 && body_number(body[1], 1, kTreatyTypes) && body_number(body[2], 1, kTreatyTypes);
    } else if (marker == kSiegeProposal) {
        sound = body.size() > 1 && body_number(body[1], 2, kSiegeSlots);
    }
    return sound ? std::string() : "its body is not one the game can carry out";
}

void check_mailbox(CheckPass& pass, const std::string& file, int owner) {
    auto bytes = pass.dir.read_bytes(file);
    if (!bytes) return;
    const TextScan scan = scan_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    bool changed = note_unread_text(pass, file, scan);
    const auto& lines = scan.lines;

    // The reader's own walk over the lines (split_messages), told line by line.
    std::size_t stray = 0, first_stray = 0, number = 0;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i] != kMessageStart) {
            if (stray++ == 0) first_stray = i;
            ++i;
            continue;
        }
        const std::size_t start = i++;
        starts.push_back(start);
        const std::string label = "message " + std::to_string(++number) + " at " + line_label(start);
        static constexpr const char* kHead[] = {"sender line", "header", "separator"};
        std::size_t head = 0;
        while (head < 3 && i < lines.size() && lines[i] != kMessageEnd) ++head, ++i;
        while (i < lines.size() && lines[i] != kMessageEnd) ++i;
        const bool ended = i < lines.size();
        if (ended) ++i;
        if (head < 3) {
            pass.note(file, label, "",
                      std::string("ends before its ") + kHead[head] +
                          " (the game reads the rest of its head as blank)");
            changed = true;
        }
        if (!ended) {
            pass.note(file, label, "", "has no <END line (the game ends it at the end of the file)");
            changed = true;
        }
    }
    if (stray > 0) {
        pass.note(file, line_label(first_stray), "",
                  stray == 1 ? std::string("stands outside any message (the game skips it)")
                             : "is the first of " + std::to_string(stray) +
                                   " lines outside any message (the game skips them)");
        changed = true;
    }

    std::vector<std::string> kept;
    const auto messages = split_messages(lines);
    for (std::size_t j = 0; j < messages.size(); ++j) {
        MailMessage m = messages[j];
        const std::string label = "message " + std::to_string(j + 1) + " at " + line_label(starts[j]);
        const std::string_view marker = proposal_marker(m);
        if (!marker.empty()) {
            if (const std::string why = cancelled_because(pass, m, owner); !why.empty()) {
                pass.note(file, label, "",
                          std::string("a ") + proposal_kind(marker) + ": " + why +
                              " (the game cancels it when it is read)");
                changed = true;
                continue;
            }
        }
        // What the reader shows goes through without_controls; a proposal's header must match as it
        // is. A line that reads as a marker once cleaned is escaped as a typed one is, so it can
        // neither end the message early nor turn a letter into a proposal.
        bool controls = false;
        auto plain = [&](std::string& line) {
            std::string clean = without_controls(line);
            if (clean == line) return;
            controls = true;
            line = escape_typed_line(clean);
        };
        if (marker.empty()) plain(m.header);
        plain(m.separator);
        for (auto& line : m.body) plain(line);
        if (controls) {
            pass.note(file, label, "", "has control bytes the reader leaves out");
            changed = true;
        }
        const auto again = message_lines(m);
        kept.insert(kept.end(), again.begin(), again.end());
    }
    if (!changed) return;
    if (kept.empty()) pass.remove(file);
    else pass.rewrite_lines(file, kept);
}

}  // namespace

void check_mailboxes(CheckPass& pass) {
    for (const auto& name : pass.dir.list_matching("MAIL*.DAT")) {
        const std::string file = ascii_upper(name);
        const auto owner = mailbox_owner(file);
        if (!owner) continue;
        if (!pass.is_realm(*owner)) {
            pass.note(file, "", "",
                      "belongs to realm " + std::to_string(*owner + 1) +
                          ", which is free or missing (the game deletes it when a realm is founded there)");
            pass.remove(file);
            continue;
        }
        check_mailbox(pass, file, *owner);
    }
}

}  // namespace vorth
