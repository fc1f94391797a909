/*
 * Plays the caller's side of the game: from the text the door has sent it works out what is being
 * asked and returns the keys to send, or nullopt when the caller stops. Output is cut down to the
 * current screen and stripped of control sequences, so the policies match plain words. One policy
 * founds a realm, one sends weighted random keys and junk, and one follows a strategy through
 * queued errands. They keep counters and flags between calls, so next is to be called once for
 * each answer sent. The strategy also records what it is about to do, and take_action hands that
 * over and empties it.
 */
#include "sim/policy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vorth::sim {

namespace {

// Looks at the last occurrence, since the same words may stand higher up already answered. An
// echoed answer, as in "(M/F) F", makes this false, so the question is not answered twice.
bool ends_asking(std::string_view screen, std::string_view question) {
    const std::size_t at = screen.rfind(question);
    if (at == std::string_view::npos) return false;
    // Only what is still waiting counts: nothing but blanks may follow the question.
    for (std::size_t i = at + question.size(); i < screen.size(); ++i)
        if (screen[i] != ' ' && screen[i] != '\r' && screen[i] != '\n') return false;
    return true;
}

// Works on a lower-cased copy, so "(Y/N)" and "(y/N)" both match. The cast to unsigned char
// matters: tolower is undefined for the negative values that bytes above 0x7f can have as plain
// char.
bool asks_yes_no(std::string_view tail) {
    std::string lower(tail);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("y/n") != std::string::npos;
}

}  // namespace

// Walks the bytes once, dropping escape sequences and applying backspaces to what it has kept so
// far: "ab", a backspace, a colour sequence and "c" come out as "ac".
std::string plain_text(std::string_view output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            // Runs to the sequence's final byte, 0x40 to 0x7e, and the loop's own step passes it:
            // in ESC [ 2 J it stops on the J. A sequence cut off by the end of the output leaves
            // no text behind.
            i += 2;
            while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e)) ++i;
            continue;
        }
        // Any other escape takes the one character after it along. An escape as the very last byte
        // also lands here, and the step past the end just finishes the loop.
        if (c == '\x1b') {
            ++i;
            continue;
        }
        // pop_back on an empty string is undefined, so a backspace with nothing before it is
        // ignored.
        if (c == '\b') {
            if (!text.empty()) text.pop_back();
            continue;
        }
        text += c;
    }
    return text;
}

std::string current_screen(std::string_view whole) {
    // What a caller answers is near the end: a long visit's older screens are not looked through.
    const std::string_view output = whole.substr(whole.size() > kScreenLookBack ? whole.size() - kScreenLookBack : 0);
    // Starts at the later of the last clear sequence and the last form feed; with neither, all of
    // the look-back window counts as the screen.
    std::size_t from = 0;
    if (const std::size_t clear = output.rfind("\x1b[2J"); clear != std::string_view::npos) from = clear;
    if (const std::size_t feed = output.rfind('\f'); feed != std::string_view::npos && feed > from) from = feed;
    return plain_text(output.substr(from));
}

// Accepts exactly one letter or digit between matching brackets, in upper case, once each, in the
// order first seen: "[E]nter (q)uit [E]xit" gives "EQ", and "[10]" gives nothing. Writing the
// limit as i + 1 < size keeps an empty screen from wrapping below zero.
std::string offered_keys(std::string_view screen) {
    std::string keys;
    for (std::size_t i = 1; i + 1 < screen.size(); ++i) {
        const char open = screen[i - 1];
        const char close = screen[i + 1];
        const bool framed = (open == '(' && close == ')') || (open == '[' && close == ']') || (open == '<' && close == '>');
        const auto c = static_cast<unsigned char>(screen[i]);
        if (framed && std::isalnum(c)) {
            const char key = static_cast<char>(std::toupper(c));
            if (keys.find(key) == std::string::npos) keys += key;
        }
    }
    return keys;
}

// Tests run from the particular question to the general: an unrecognised yes/no gets Y, and
// whatever is left gets Enter. The limit of 80 answers ends the call even if the main menu never
// appears.
std::optional<std::string> FounderPolicy::next(std::string_view, std::string_view screen) {
    if (++keys_ > 80) return std::nullopt;
    // Some questions are looked for only in the last 200 characters, because an answered one can
    // stay on the screen above the one now waiting.
    const std::string_view tail = std::string_view(screen).substr(screen.size() > 200 ? screen.size() - 200 : 0);
    if (tail.find("ANSI") != std::string_view::npos && asks_yes_no(tail)) return std::string(f_.ansi ? "Y" : "N");
    if (screen.find("Main Menu") != std::string::npos) return std::nullopt;  // founded: done for today
    if (screen.find("[E]nter the game") != std::string::npos && !entered_) {
        entered_ = true;
        return std::string("E");
    }
    if (ends_asking(screen, "Choose your Deity:")) {
        // The wanted deity first; if it is gone, others in turn.
        const int tries = deity_tries_++;
        // With two other deities A and B the tries go: wanted, A, B, A, B, A, then Quit. An empty
        // list repeats the wanted one, which also keeps the modulo below from dividing by zero.
        if (tries > 5) return std::string("Quit\r");
        if (tries == 0 || f_.other_deities.empty()) return f_.deity + "\r";
        return f_.other_deities[static_cast<std::size_t>(tries - 1) % f_.other_deities.size()] + "\r";
    }
    if (tail.find("Choose to rule the Deity") != std::string_view::npos) return std::string("Y");
    if (ends_asking(screen, "(M/F)")) return std::string(f_.goddess ? "F" : "M");
    // Realm and god are both asked for with "Enter Name:", so the words shortly before it decide
    // which name is sent.
    if (tail.find("reside?") != std::string_view::npos && ends_asking(screen, "Enter Name:"))
        return f_.realm_name + "\r";
    if (tail.find("be called?") != std::string_view::npos && ends_asking(screen, "Enter Name:"))
        return f_.god_name + "\r";
    if (asks_yes_no(tail)) return std::string("Y");
    // Nothing here resets idle_, so this allows twelve plain Enters over the whole visit, not
    // twelve in a row.
    if (++idle_ > 12) return std::nullopt;
    return std::string("\r");
}

// Mixes plausible amounts with ones an input routine may stumble on: negatives, a value too big
// for 32 bits, and digits with letters behind them. The caller adds the Enter.
std::string RandomPolicy::number() {
    switch (random_() % 8) {
        case 0: return "0";
        case 1: return "-" + std::to_string(random_() % 1000);
        case 2: return std::to_string(random_() % 10);
        case 3: return std::to_string(random_() % 1000);
        case 4: return std::to_string(random_() % 100000);
        case 5: return "99999999999999";
        case 6: return "12abc";
        default: return std::to_string(random_() % 50);
    }
}

// One roll from 0 to 99 is held against rising limits, so a branch that doesn't apply leaves its
// share to the ones after it. With keys on offer and no yes/no question, away from the main menu,
// 55 in 100 answers are offered keys and 20 are numbers; with no keys, numbers take all 75.
std::optional<std::string> RandomPolicy::next(std::string_view, std::string_view screen) {
    if (budget_-- <= 0) return std::nullopt;
    const std::string_view tail = std::string_view(screen).substr(screen.size() > 240 ? screen.size() - 240 : 0);
    if (!answered_ansi_ && tail.find("ANSI") != std::string_view::npos && asks_yes_no(tail)) {
        answered_ansi_ = true;
        return std::string(ansi_ ? "Y" : "N");
    }
    const std::string keys = offered_keys(tail);
    const unsigned roll = static_cast<unsigned>(random_() % 100);
    // At the main menu a turn is likelier than any one other key, or the realm never grows into
    // the states the other keys should meet.
    if (roll < 30 && screen.find("Main Menu") != std::string::npos && screen.find("turns remaining") != std::string::npos)
        return std::string("1");
    if (asks_yes_no(tail) && roll < 70) return std::string(random_() % 2 ? "Y" : "N");
    if (roll < 55 && !keys.empty()) {
        // Leaving (or ending the realm) is one key among many, but a caller who takes it at once
        // plays nothing.
        char key = keys[random_() % keys.size()];
        // Q or S stands one time in four; otherwise one new draw is made, which may hit it again.
        // With keys "QAB", Q drops from one in three to 1/12 + 1/12, one in six.
        if ((key == 'Q' || key == 'S') && random_() % 4 != 0) key = keys[random_() % keys.size()];
        return std::string(1, key);
    }
    if (roll < 75) return number() + "\r";
    if (roll < 85) return std::string("\r");
    if (roll < 88) return std::string("\x1b");
    if (roll < 92) return std::string(random_() % 2 ? "Sim\r" : " ");
    if (roll < 96) return std::string(1, static_cast<char>('A' + random_() % 26));
    return std::string(1, static_cast<char>('0' + random_() % 10));
}

namespace {

bool has(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

std::string trimmed(std::string_view line) {
    std::size_t a = 0, b = line.size();
    while (a < b && (line[a] == ' ' || line[a] == '\r' || line[a] == '\n')) ++a;
    while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\r' || line[b - 1] == '\n')) --b;
    return std::string(line.substr(a, b - a));
}

// The line of a menu that offers `key` as "[k]", as the caller reads it.
std::string menu_line(std::string_view text, char key) {
    const std::string mark = std::string("[") + key + "]";
    // Searches from the end because an older menu with the same key may still stand above. A line
    // with several keys is returned to its end: for '1', "[1] Food [2] Armour" gives "Food [2]
    // Armour".
    const std::size_t at = text.rfind(mark);
    if (at == std::string_view::npos) return "";
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    return trimmed(text.substr(at + mark.size(), end - at - mark.size()));
}

// Goods are numbered from 1, as the market's keys are; any other number gives "?" instead of
// reading outside the table.
std::string good_name(int k) {
    static const char* const kGoods[] = {"food", "armour", "weapons", "mana"};
    return k >= 1 && k <= 4 ? kGoods[k - 1] : "?";
}

// Multiplies before dividing, so 3/4 isn't cut to 0, and gives at least 1 of any positive holding:
// share(10, 1, 4) is 2, share(3, 1, 4) is 1, share(0, 1, 4) is 0.
long long share(long long n, int numerator, int denominator) {
    return n <= 0 ? 0 : std::max(1LL, n * numerator / denominator);
}

}  // namespace

Screen read_screen(std::string_view output) { return read_screen_text(current_screen(output)); }

Screen read_screen_text(std::string screen_text) {
    Screen s;
    s.text = std::move(screen_text);
    // The view must be taken from s.text after the move, not from the parameter. Title and prompt
    // are copied out as strings, so nothing in the returned Screen points into this local view.
    const std::string_view text = s.text;
    // The title lies between the first " - " near the top and the game's tagline or the line's
    // end, whichever comes first. If neither end is found, the title stays empty.
    if (const std::size_t head = text.find(" - "); head != std::string_view::npos && head < 200) {
        std::size_t end = text.find("A game of gods", head);
        const std::size_t line_end = text.find_first_of("\r\n", head);
        if (end == std::string_view::npos || (line_end != std::string_view::npos && line_end < end)) end = line_end;
        if (end != std::string_view::npos) s.title = trimmed(text.substr(head + 3, end - head - 3));
    }
    // Walks backwards line by line to the last one that isn't blank. For "Sell? \r\n" the first
    // two passes find empty pieces around the \n and \r, and the third gives "Sell?".
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = text.find_last_of("\r\n", end - 1);
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        std::string line = trimmed(text.substr(from, end - from));
        if (!line.empty()) {
            s.prompt = std::move(line);
            break;
        }
        if (start == std::string_view::npos) break;
        end = start;
    }
    return s;
}

// Reads the number right after the last occurrence of the label, past blanks, a minus and
// thousands commas: "You have  1,250" gives 1250. Without the label, or with no digit there, the
// result is nullopt, which callers replace with their own default.
std::optional<long long> number_after(std::string_view text, std::string_view label) {
    const std::size_t at = text.rfind(label);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + label.size();
    while (i < text.size() && text[i] == ' ') ++i;
    const bool minus = i < text.size() && text[i] == '-';
    if (minus) ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long long n = 0;
    // Digits stop counting once n reaches 10^12, so n stays below 10^13 and cannot overflow:
    // fourteen nines are read as thirteen.
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ','); ++i)
        if (text[i] != ',' && n < 1'000'000'000'000LL) n = n * 10 + (text[i] - '0');
    return minus ? -n : n;
}

// Replaces an action not yet taken, so only the latest one is kept.
void StrategyPolicy::start(std::string kind, std::string name) {
    action_ = Action{};
    action_->kind = std::move(kind);
    action_->name = std::move(name);
}

std::optional<Action> StrategyPolicy::take_action() {
    // Moving out of an optional leaves it engaged, so without the reset the next call would hand
    // over a hollow Action instead of nothing.
    std::optional<Action> a = std::move(action_);
    action_.reset();
    return a;
}

void StrategyPolicy::plan_errands() {
    // Each errand is a path of keys, one per menu, from the main menu down; '?' takes one of the
    // choices the menu offers. Errands are separated by '|'.
    // A realm under protection may not cast, spy, trade or attack: it builds up instead.
    if (strategy_ == "builder") queue_ = "4]|73|72C|73";
    else if (protected_) queue_ = strategy_ == "warmonger" ? "531|73" : strategy_ == "mage" ? "4]|73" : "E2|E1|4]";
    else if (strategy_ == "warmonger") queue_ = random_() % 4 == 0 ? "531|52|C?" : "531|51|51|C?";
    else if (strategy_ == "mage") queue_ = "6A?|6A?|6A?|4]";
    else if (strategy_ == "trader") queue_ = random_() % 3 == 0 ? "E2|D|E1" : "E2|E1|4]";
    // Starts the count again, so main_menu plays three more turns before it plans the next round.
    turns_since_errands_ = 0;
}

// Reaching the main menu ends whatever errand was under way, so its leftover keys and step
// counters are cleared before the next begins. Order of choice: a queued errand, then a turn, then
// leaving. A screen without "You have " reads as no turns left.
std::string StrategyPolicy::main_menu(const Screen& s) {
    errand_.clear();
    forces_sent_ = false;
    spell_choices_ = 0;
    trade_step_ = 0;
    market_deals_ = 0;
    const long long turns = number_after(s.text, "You have ").value_or(0);
    // quitting_ lets the round at zero turns happen once; when that queue is used up, the menu
    // gets Q.
    if (queue_.empty() && (turns_since_errands_ >= 3 || (turns == 0 && !quitting_))) {
        if (turns == 0) quitting_ = true;  // one last round of errands before leaving
        plan_errands();
    }
    if (!queue_.empty()) {
        const std::size_t bar = queue_.find('|');
        // "531|52" becomes errand "531" and queue "52"; the 5 is sent now and "31" waits for the
        // menus below. No errand in a plan may be empty, as its first key is read unchecked.
        errand_ = queue_.substr(0, bar);
        queue_ = bar == std::string::npos ? "" : queue_.substr(bar + 1);
        const char key = errand_[0];
        errand_.erase(0, 1);
        return std::string(1, key);
    }
    if (turns > 0) {
        ++turns_since_errands_;
        return "1";
    }
    return "Q";
}

std::string StrategyPolicy::pick_realm(const Screen&) {
    // next clears picks_ whenever the prompt is not asking for a player, so a rising count means
    // earlier picks were not accepted. After three it backs out, as it does with fewer than two
    // realms.
    if (picks_++ >= 3 || realms_ < 2) return "Q\r";
    // last_pick_ counts from 0 while the number typed counts from 1.
    last_pick_ = static_cast<int>(random_() % static_cast<unsigned>(realms_));
    ++picks_made_;
    return std::to_string(last_pick_ + 1) + "\r";
}

std::string StrategyPolicy::yes_no(const Screen& s) {
    const std::string& p = s.prompt;
    // A new turn renews the number of siege moves that menu may make.
    if (has(p, "Take next turn")) siege_moves_ = 0;
    // Refusals come before everything else, as the final answer is Y. The match is on bare
    // letters, so a prompt with "erase" is refused too.
    if (has(p, "give up on the siege") || has(p, "Suicide") || has(p, "rase")) return "N";
    if (has(p, "Send this Trade Deal")) {
        trade_step_ = 7;
        start("trade", "deal sent");
        // Slots 0 to 4 hold what is offered and 5 to 9 what is asked, each as food, armour,
        // weapons, mana, gold. Slot 9 is therefore the gold asked for, and offer_good_ must
        // already be 1 to 4, as menu sets it.
        action_->terms.assign(10, 0);
        action_->terms[static_cast<std::size_t>(offer_good_ - 1)] = offered_;
        action_->terms[9] = asked_;
    }
    // A trade deal read from the mailbox, not a treaty under the last one's lines.
    const std::size_t proposal = s.text.rfind("proposal from ");
    if (has(p, "Accept? (y/N)") && proposal != std::string::npos && s.text.find("Requested is:", proposal) != std::string::npos) {
        // A trade deal read from the mailbox: the terms as the screen lists them.
        start("trade", "deal accepted");
        static const char* const kGoods[] = {"Food", "Armour", "Weapons", "Mana", "Gold"};
        action_->terms.assign(10, 0);
        const std::size_t offered = s.text.rfind("Offered is:"), requested = s.text.rfind("Requested is:");
        // The first half is the text from the offer heading to the request heading, the second
        // runs from there to the end of the screen.
        for (int half = 0; half < 2; ++half) {
            const std::size_t from = half == 0 ? offered : requested;
            const std::size_t to = half == 0 ? requested : s.text.size();
            if (from == std::string::npos || to < from) continue;
            const std::string part = s.text.substr(from, to - from);
            for (int g = 0; g < 5; ++g) {
                const std::string name = std::string(" ") + kGoods[g];
                // The amount stands before the good on the same line, so the digits from the
                // line's start up to the name are joined and commas dropped: " 1,200 Food" under
                // the request heading puts 1200 in slot 5.
                for (std::size_t at = part.find(name); at != std::string::npos; at = part.find(name, at + 1)) {
                    std::size_t start_of = part.find_last_of("\r\n", at);
                    start_of = start_of == std::string::npos ? 0 : start_of + 1;
                    long long n = 0;
                    for (const char c : part.substr(start_of, at - start_of))
                        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
                    action_->terms[static_cast<std::size_t>(half * 5 + g)] = n;
                }
            }
        }
        if (const std::size_t from = proposal; from != std::string::npos) {
            // The 14 is the length of "proposal from ", so the name runs from there to the comma.
            const std::size_t comma = s.text.find(", Ruler of", from);
            if (comma != std::string::npos) action_->other = s.text.substr(from + 14, comma - from - 14);
        }
    }
    if (has(p, "Do you wish to build")) {
        // Only what the gold pays for.
        const long long cost = number_after(s.text, "It will cost ").value_or(0);
        const std::size_t have = s.text.rfind("You have ");
        const long long held = have == std::string::npos ? 0 : number_after(s.text.substr(have), "You have ").value_or(0);
        return cost <= held ? "Y" : "N";
    }
    return "Y";
}

// Every answer ends in Enter. most is the prompt's own MAX, or 0 when it shows none, and the
// particular prompts must come before the general half at the end.
std::string StrategyPolicy::amount(const Screen& s) {
    const std::string& p = s.prompt;
    const long long most = number_after(p, "MAX: ").value_or(0);
    // One more than needed, within the limit: a need of 40 with MAX 100 sends 41, a need of 100
    // sends 100. If no need is shown, everything goes.
    if (has(p, "will farm")) return std::to_string(std::min(most, number_after(s.text, "You need ").value_or(most) + 1)) + "\r";
    if (has(p, "will mine")) {
        const long long need = std::min(most, number_after(s.text, "You at least ").value_or(0));
        // With a need of 10 and MAX 90 a mage sends 10 and the others 60.
        return std::to_string(strategy_ == "mage" ? need : std::max(need, share(most, 2, 3))) + "\r";
    }
    if (has(p, "will preach")) return std::to_string(most) + "\r";
    if (has(s.text, "Assign your forces")) return std::to_string(share(most, 3, 4)) + "\r";
    if (has(p, "Hire how many")) return std::to_string(share(most, strategy_ == "warmonger" ? 3 : 1, 4)) + "\r";
    // The good is the one market_list noted when it chose from the list, so that call has to come
    // first.
    if (has(p, "Sell How Much")) {
        start("sell", good_name(market_good_));
        return std::to_string(share(most, strategy_ == "trader" ? 3 : 1, 4)) + "\r";
    }
    if (has(p, "Buy How Much")) {
        start("buy", good_name(market_good_));
        return std::to_string(share(most, 1, strategy_ == "trader" ? 5 : 8)) + "\r";
    }
    if (has(p, "Enter land to buy")) {
        // Gold first; a builder with mana to spare buys with that too.
        const std::size_t gold_line = s.text.rfind("land if using gold");
        const long long by_gold = gold_line == std::string::npos ? 0
                                  : number_after(s.text.substr(0, gold_line), "You can afford ").value_or(0);
        const long long by_mana = number_after(s.text, "You can afford ").value_or(0);
        long long n = strategy_ == "mage" ? share(by_mana, 1, 2)
                    : strategy_ == "builder" ? std::max(share(by_gold, 2, 3), share(by_mana, 1, 2))
                                             : share(by_gold, 1, 4);
        if (const auto left = number_after(s.text, "You can buy up to ")) n = std::min(n, *left);
        return std::to_string(n) + "\r";
    }
    if (has(p, "Invest how much money")) {
        const long long to_full = number_after(s.text, "It will cost ").value_or(0);
        const long long money = number_after(s.text, "Your money: ").value_or(0);
        // Half the money at most, and no more than the cost to finish; the outer max keeps a
        // negative balance from being sent.
        return std::to_string(std::max(0LL, std::min(to_full, money / 2))) + "\r";
    }
    if (has(p, "Invest how much mana")) {
        const long long mana = number_after(s.text, "Your Mana: ").value_or(0);
        return std::to_string(strategy_ == "mage" ? mana / 4 : 0) + "\r";
    }
    if (has(p, "Offer:")) {
        trade_step_ = 2;
        // A holding of 160 offers 40, and the request below then asks for 20 gold. The step
        // numbers set here tell menu that the amount is in and the list can be closed with D.
        offered_ = share(offer_most_, 1, 4);
        return std::to_string(offered_) + "\r";
    }
    if (has(p, "Ask For:")) {
        trade_step_ = 5;
        asked_ = share(offered_, 1, 2);  // about what the market would pay
        return std::to_string(asked_) + "\r";
    }
    // Rounds up, so a MAX of 1 sends 1 and not 0.
    if (most > 0) return std::to_string((most + 1) / 2) + "\r";
    return "0\r";
}

std::string StrategyPolicy::market_list(const Screen& s, bool buying) {
    // One deal per list errand: main_menu resets the count, and a list that comes back after the
    // deal gets Q.
    if (market_deals_++ > 0) return "Q";
    // The prices the list shows; the trader sells what fetches most and buys what is cheapest
    // against its usual price, the others deal in food alone.
    static const double kUsual[2][4] = {{0.25, 0.35, 0.65, 0.35}, {1.0, 1.5, 2.0, 1.5}};
    int best = 1;
    // Starting values that lose to any real ratio, so the first wanted good with a price is taken.
    double best_ratio = buying ? 1e9 : -1;
    for (int k = 1; k <= 4; ++k) {
        const std::string line = menu_line(s.text, static_cast<char>('0' + k));
        const std::size_t digit = line.find_first_of("0123456789");
        if (digit == std::string::npos) continue;
        const double price = std::atof(line.c_str() + digit);
        const double ratio = price / kUsual[buying ? 1 : 0][k - 1];
        // A trader sells the surplus its miners make and buys food, never what it just sold.
        const bool wanted = buying ? k == 1 : (k == 2 || k == 3);
        // Selling compares armour and weapons: at 0.42 and 0.65 against usual prices of 0.35 and
        // 0.65 the ratios are 1.2 and 1.0, so armour goes. When buying only food is wanted, so
        // best stays 1 whatever the prices.
        if (wanted && (buying ? ratio < best_ratio : ratio > best_ratio)) best_ratio = ratio, best = k;
    }
    if (strategy_ != "trader") best = 1;
    market_good_ = best;
    return std::to_string(best);
}

// Screens with a script of their own are tested first, then a spell's follow-up, then the errand;
// with nothing to do it leaves by Q, or sends Enter where no Q is offered.
std::string StrategyPolicy::menu(const Screen& s) {
    const std::string keys = offered_keys(s.text);
    if (has(s.text, "Market Buying Price")) return market_list(s, false);
    if (has(s.text, "Market Selling Price")) return market_list(s, true);
    if (s.title == "Trade Deals") {
        // Both lists can stand on one screen: the one shown last is the one asking.
        const std::size_t offer = s.text.rfind("Offer     Amount"), ask = s.text.rfind("Ask for   Amount");
        if (offer != std::string::npos && (ask == std::string::npos || offer > ask)) {
            // trade_step_ carries a deal across calls: 0 picks the good, amount sets 2, D closes
            // the offer at 3, gold is picked, amount sets 5, D closes the request at 6, and yes_no
            // sets 7 on sending. At other steps these lists get Q.
            if (trade_step_ == 0) {
                // The good it holds most of, from the MAX each line shows.
                int best = 1;
                offer_most_ = 0;
                for (int k = 1; k <= 4; ++k)
                    if (const auto n = number_after(menu_line(s.text, static_cast<char>('0' + k)), "MAX: "); n && *n > offer_most_)
                        offer_most_ = *n, best = k;
                trade_step_ = 1;
                offer_good_ = best;
                // Eight is the least that offers 2 and asks 1; with 7 both come to 1. The step is
                // already 1 here, so the list gets Q again if it returns.
                if (offer_most_ < 8) return "Q";
                return std::to_string(best);
            }
            if (trade_step_ == 2) {
                trade_step_ = 3;
                return "D";
            }
            return "Q";
        }
        if (ask != std::string::npos) {
            if (trade_step_ == 3) return "5";
            if (trade_step_ == 5) {
                trade_step_ = 6;
                return "D";
            }
            return "Q";
        }
    }
    if (has(s.text, "Assign your forces")) {
        // A siege's army: most of the infantry, then done.
        if (!forces_sent_) {
            // The flag holds until the main menu, so the second time this list asks, the answer is
            // D.
            forces_sent_ = true;
            return "1";
        }
        return "D";
    }
    // An attacker's own siege, opened by its turn: one step a turn, as far as it goes, then out.
    if (has(menu_line(s.text, '1'), "Launch Attack") || s.title == "Castle Siege") {
        const bool castle = s.title == "Castle Siege";
        // Field and castle share one counter per turn: one move in the field, two at the castle, a
        // field move counting towards the two. Strategies other than the warmonger go ahead only
        // half the time.
        if (siege_moves_ < (castle ? 2 : 1) && (strategy_ == "warmonger" || random_() % 2 == 0)) {
            ++siege_moves_;
            start("siege", castle ? "attack castle" : "launch attack / advance");
            return castle ? "2" : "1";
        }
        return "Q";
    }
    // A spell's own question (gifts or castle, which kind): one of its choices.
    if (spell_choices_ > 0 && !has(s.prompt, "Select a spell to Cast") && !has(s.prompt, "spell category")) {
        // Q is taken out of the draw, since it would back out of the spell instead of choosing.
        std::string choices = keys;
        std::erase(choices, 'Q');
        if (!choices.empty()) {
            --spell_choices_;
            return std::string(1, choices[random_() % choices.size()]);
        }
    }
    if (!errand_.empty()) {
        char key = errand_[0];
        std::string choices = keys;
        std::erase(choices, 'Q');
        // The spell list stands below the categories it was opened from: only its own keys count.
        if (has(s.prompt, "Select a spell to Cast")) choices = "12345";
        if (key == '?' && !choices.empty()) key = choices[random_() % choices.size()];
        // An errand's key is spent only if the screen offers it. Otherwise, including when the
        // draw for '?' hits a spell not listed, the key stays in errand_ and the way out below is
        // used.
        if (keys.find(key) != std::string::npos) {
            errand_.erase(0, 1);
            if (s.title == "Magic" || has(s.text, "Select a spell to Cast")) {
                // Choosing a category is not yet an action; only the spell is recorded, with room
                // for one follow-up question.
                if (has(s.prompt, "Select a spell to Cast")) {
                    start("spell", menu_line(s.text, key));
                    spell_choices_ = 1;
                }
            } else if (s.title == "Covert Ops") {
                start("covert", menu_line(s.text, key));
            } else if (s.title == "Military Actions" && key == '1') {
                start("attack", "standard attack");
            } else if (s.title == "Military Actions" && key == '2') {
                start("siege", "lay siege");
            }
            return std::string(1, key);
        }
    }
    if (keys.find('Q') != std::string::npos) return "Q";
    return "\r";
}

// `output` has to be everything sent so far, since an unchanged size is what shows that the last
// key had no effect. Prompts with a fixed answer are handled first, then yes/no, amounts and
// menus.
std::optional<std::string> StrategyPolicy::next(std::string_view output, std::string_view screen) {
    if (budget_-- <= 0) return std::nullopt;
    // Cleared first, so each early return below leaves it false.
    at_main_menu_ = false;
    const Screen s = read_screen_text(std::string(screen));
    const std::string& p = s.prompt;
    // A key the game ignored leaves the screen as it was: try the ways out before the same key.
    if (output.size() == last_size_) {
        // The first repeat is answered as usual; after that come Enter, Escape, Q, Enter, Escape,
        // and the seventh ends the call.
        if (++stuck_ > 6) return std::nullopt;
        if (stuck_ > 1) return std::string(stuck_ % 3 == 0 ? "\x1b" : stuck_ % 3 == 1 ? "Q" : "\r");
    } else {
        stuck_ = 0;
    }
    last_size_ = output.size();
    if (!has(p, "Enter player") && !has(p, "to whom")) picks_ = 0;
    if (!answered_ansi_ && has(p, "ANSI")) {
        answered_ansi_ = true;
        return std::string(ansi_ ? "Y" : "N");
    }
    if (!entered_ && has(s.text, "[E]nter the game")) {
        entered_ = true;
        return std::string("E");
    }
    // Stays set once seen and changes only the next plan; errands already queued still run.
    if (has(s.text, "You are under protection and may not")) protected_ = true;
    if (has(p, "MORE") || has(p, "Press A Key") || has(p, "any key")) return std::string("\r");
    if (has(p, "Enter player") || has(p, "to whom")) return pick_realm(s);
    if (has(p, "Choose [Player")) return std::string("\r");  // no allies invited
    if (has(p, "Pay in") || has(p, "Pay with")) {
        // Gold when the gold covers the cost, else mana: the screen said both costs.
        const std::size_t cost = s.text.rfind("cost ");
        const long long gold_cost = cost == std::string::npos ? 0 : number_after(s.text.substr(cost), "cost ").value_or(0);
        // Falls back from "Money: " to "You have ", then to 0. A screen without a cost reads as
        // cost 0 and pays in gold unless the balance is negative.
        const long long gold = number_after(s.text, "Money: ").value_or(number_after(s.text, "You have ").value_or(0));
        return std::string(gold_cost <= gold ? "G" : "M");
    }
    // Keys still unspent, such as the C of "72C" after its 7 and 2, mean the errand came to build.
    // The key isn't removed here, as this answer bypasses menu.
    if (has(p, "Castle or") && has(p, "Monument")) return std::string(errand_.empty() ? "Q" : "C");
    if (p.rfind("Select:", 0) == 0) {
        // The first castle part not yet built.
        for (int part = 1; part <= 9; ++part)
            if (has(menu_line(s.text, static_cast<char>('0' + part)), "No")) return std::to_string(part) + "\r";
        return std::string("Q\r");
    }
    std::string lower = p;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (has(lower, "y/n")) return yes_no(s);
    // A closing colon alone isn't enough, as name and choice prompts can end in one too; without
    // "MAX:" one of the amount phrases must be there.
    if (has(p, "MAX:") || (!p.empty() && p.back() == ':' && (has(p, "how much") || has(p, "How Much") ||
                                                               has(p, "Enter land") || has(p, "Offer") || has(p, "Ask For"))))
        return amount(s);
    at_main_menu_ = s.title == "Main Menu" && has(s.text, "turns remaining");
    if (at_main_menu_) return main_menu(s);
    return menu(s);
}

}  // namespace vorth::sim
