#include "sim/tally.h"

#include <algorithm>
#include <vector>

#include "core/expedition_records.h"
#include "core/mailbox_format.h"
#include "core/player_store.h"
#include "core/text.h"

namespace vorth::sim {

namespace {

std::optional<PlayerRecord> realm_on_disk(const GameDir& dir, int n) {
    if (n < 0) return std::nullopt;
    // One record, not the whole file: an action is weighed at every key that may end it.
    const auto& layout = player_record_layout();
    std::vector<std::uint8_t> bytes(layout.size());
    if (!dir.read_record(kPlayerFile, n, bytes)) return std::nullopt;
    PlayerRecord p = layout.decode(bytes);
    if (is_free(p)) return std::nullopt;
    return p;
}

// The first whole number after `label` in `text`, thousands separators allowed.
std::optional<std::int64_t> after(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + label.size();
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    std::int64_t n = 0;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ','); ++i)
        if (text[i] != ',') n = n * 10 + (text[i] - '0');
    return n;
}

// The defender of siege n in COMBAT.DAT, -1 none.
int siege_defender(const GameDir& dir, int n) {
    const auto& layout = siege_record_layout();
    std::vector<std::uint8_t> bytes(layout.size());
    if (n < 0 || !dir.read_record(kCombatFile, n, bytes)) return -1;
    return layout.decode(bytes).defender;
}

std::string moved(const char* what, std::int64_t said, std::int64_t got) {
    return std::string(what) + ": the screen said " + std::to_string(said) + ", the records moved " + std::to_string(got);
}

}  // namespace

Holdings Holdings::of(const PlayerRecord& p) {
    return Holdings{{p.food, p.extra_armour, p.extra_weapons, p.mana, p.gold, p.land, p.people}};
}

Holdings Holdings::operator-(const Holdings& o) const {
    Holdings d;
    for (std::size_t i = 0; i < v.size(); ++i) d.v[i] = v[i] - o.v[i];
    return d;
}

Holdings& Holdings::operator+=(const Holdings& o) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
    return *this;
}

int realm_named(const GameDir& dir, std::string_view god_name) {
    static const PlayerFields names = player_record_layout().select({"user_name", "god_name"});
    int found = -1;
    scan_all_players(dir, names, [&](int n, const PlayerRecord& p) {
        if (found < 0 && !is_free(p) && strip_codes(p.god_name) == god_name) found = n;
    });
    return found;
}

std::optional<std::array<std::int64_t, 10>> last_trade_deal(const GameDir& dir, int realm) {
    const auto lines = dir.read_lines(mailbox_file(realm));
    if (!lines) return std::nullopt;
    std::optional<std::array<std::int64_t, 10>> found;
    for (const MailMessage& m : split_messages(*lines)) {
        if (proposal_marker(m) != kTradeDealProposal) continue;
        // TRADEDEAL>, Offered is:, five amounts, Requested is:, five amounts.
        if (m.body.size() < 13) continue;
        std::array<std::int64_t, 10> terms{};
        for (std::size_t i = 0; i < 5; ++i) {
            terms[i] = body_number(m.body[2 + i], 0, 2147483647).value_or(-1);
            terms[5 + i] = body_number(m.body[8 + i], 0, 2147483647).value_or(-1);
        }
        found = terms;
    }
    return found;
}

void ActionWatch::start(const Action& a, const PlayerRecord& own, const GameDir& dir, std::size_t output_at) {
    open_ = true;
    action_ = a;
    if (action_.target < 0 && !action_.other.empty()) action_.target = realm_named(dir, action_.other);
    if (action_.target < 0 && action_.kind == "siege") action_.target = siege_defender(dir, own.siege_index);
    own_at_start_ = Holdings::of(own);
    const auto target = realm_on_disk(dir, action_.target);
    target_read_ = target.has_value();
    if (target) target_at_start_ = Holdings::of(*target);
    output_at_ = output_at;
}

void ActionWatch::retarget(int realm, const GameDir& dir) {
    if (!open_) return;
    action_.target = realm;
    const auto target = realm_on_disk(dir, realm);
    target_read_ = target.has_value();
    if (target) target_at_start_ = Holdings::of(*target);
}

std::vector<std::string> ActionWatch::finish(const PlayerRecord& own, const GameDir& dir, std::string_view output) {
    std::vector<std::string> faults;
    if (!open_) return faults;
    open_ = false;
    const std::string_view said = output.substr(std::min(output_at_, output.size()));
    // Read only by the kinds whose screens name what moved: a battle's screens are long.
    std::optional<std::string> shown;
    auto text = [&]() -> const std::string& {
        if (!shown) shown = plain_text(said);
        return *shown;
    };
    const Holdings own_change = Holdings::of(own) - own_at_start_;
    const auto target = target_read_ ? realm_on_disk(dir, action_.target) : std::nullopt;
    const Holdings target_change = target ? Holdings::of(*target) - target_at_start_ : Holdings{};
    ActionStats& stats = tally[action_.kind + ": " + action_.name];
    ++stats.uses;
    stats.own += own_change;
    stats.target += target_change;

    const std::string who = action_.kind + " (" + action_.name + ")";
    auto expect = [&](bool ok, std::string what) {
        if (!ok) faults.push_back(who + ": " + what);
    };
    if (action_.kind == "attack" && text().find("You capture") != std::string::npos) {
        ++battles_won;
        // The spoils the screen named leave the defender and reach the attacker, no more, no less.
        const std::int64_t land = after(text(), "You capture ").value_or(-1);
        const std::size_t people_at = text().find(" land!");
        const std::int64_t people =
            people_at == std::string::npos ? -1 : after(text().substr(people_at), "You capture ").value_or(-1);
        const std::int64_t gold = after(text(), "you have raided ").value_or(-1);
        expect(own_change.v[kLand] == land, moved("land captured", land, own_change.v[kLand]));
        expect(own_change.v[kGold] >= gold, moved("gold raided", gold, own_change.v[kGold]));
        if (target) {
            expect(-target_change.v[kLand] == land, moved("land the defender lost", land, -target_change.v[kLand]));
            expect(-target_change.v[kPeople] == people,
                   moved("people the defender lost", people, -target_change.v[kPeople]));
            // The raid takes one coin more than its share, so a treasury short of it gives what it has.
            const std::int64_t could_lose = std::min(gold, target_at_start_.v[kGold]);
            expect(-target_change.v[kGold] == could_lose,
                   moved("gold the defender lost", could_lose, -target_change.v[kGold]));
        }
    }
    if (action_.kind == "siege" && text().find("You advance and take ") != std::string::npos) {
        // The acres come off the besieged realm, unless it is down to its last five, which the
        // siege takes nothing from while the attacker still gains them.
        const std::int64_t acres = after(text(), "You advance and take ").value_or(-1);
        expect(own_change.v[kLand] == acres, moved("land of the advance", acres, own_change.v[kLand]));
        if (target) {
            const std::int64_t lost = target_at_start_.v[kLand] > 5 ? std::min(acres, target_at_start_.v[kLand]) : 0;
            expect(-target_change.v[kLand] == lost, moved("land the besieged lost", lost, -target_change.v[kLand]));
        }
    }
    if (action_.kind == "buy" && text().find("You make your purchase") != std::string::npos) {
        const std::int64_t cost = after(text(), "This will cost you ").value_or(-1);
        expect(-own_change.v[kGold] == cost, moved("the purchase's price", cost, -own_change.v[kGold]));
    }
    if (action_.kind == "sell" && text().find("You sell your goods") != std::string::npos) {
        const std::int64_t pay = after(text(), "This will give you ").value_or(-1);
        expect(own_change.v[kGold] == pay, moved("the sale's pay", pay, own_change.v[kGold]));
    }
    if (action_.kind == "trade" && action_.terms.size() == 10 && action_.name == "deal sent" &&
        text().find("Trade Deal Sent!") != std::string::npos) {
        // What the offer said leaves the offerer at once, and the deal in the mailbox says the same.
        for (std::size_t g = 0; g < 5; ++g)
            expect(-own_change.v[g] == action_.terms[g], moved(kHoldingNames[g], action_.terms[g], -own_change.v[g]));
        const auto deal = last_trade_deal(dir, action_.target);
        expect(deal.has_value(), "no trade deal reached realm " + std::to_string(action_.target) + "'s mailbox");
        if (deal)
            for (std::size_t i = 0; i < 10; ++i)
                expect((*deal)[i] == action_.terms[i], std::string("the mailed deal's ") + (i < 5 ? "offered " : "requested ") +
                                                           kHoldingNames[i % 5] + " is " + std::to_string((*deal)[i]) +
                                                           ", not " + std::to_string(action_.terms[i]));
    }
    // The mailbox reader goes on to the next message without a pause: when one follows before the
    // next wait, what it gave back is in the same records, so only a deal read alone is weighed.
    if (action_.kind == "trade" && action_.name == "deal accepted" && action_.terms.size() == 10 &&
        text().find("message from") == std::string::npos && text().find("proposal from") == std::string::npos) {
        // The reader gets the offer and gives what was asked; the offerer gets exactly that.
        for (std::size_t g = 0; g < 5; ++g) {
            const std::int64_t net = action_.terms[g] - action_.terms[5 + g];
            expect(own_change.v[g] == net, moved(kHoldingNames[g], net, own_change.v[g]));
            if (target && action_.target != -1)
                expect(target_change.v[g] == action_.terms[5 + g],
                       moved((std::string("the offerer's ") + kHoldingNames[g]).c_str(), action_.terms[5 + g],
                             target_change.v[g]));
        }
    }
    return faults;
}

}  // namespace vorth::sim
