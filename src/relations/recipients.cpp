#include "relations/recipients.h"

#include <algorithm>
#include <string>

#include "core/input.h"
#include "core/mailbox_format.h"
#include "core/player_store.h"
#include "core/score_list.h"
#include "core/text.h"
#include "core/visit.h"
#include "door/keys.h"

namespace vorth {

namespace {

// The prompt's answer, key by key: only what a line of text may hold goes in.
std::string read_answer(Visit& v) {
    std::string answer;
    for (;;) {
        const int key = v.door.read_key();
        if (key == kKeyEnter) break;
        if (key == kKeyBackspace) {
            if (!answer.empty()) {
                answer.pop_back();
                v.door.rub_out();
            }
            continue;
        }
        if (!is_text_key(key) || answer.size() >= kMaxLineLength) continue;
        answer += static_cast<char>(key);
        v.door.write(std::string_view(&answer.back(), 1));
    }
    show_line(v);
    v.last_key = kKeyEnter;
    return ascii_upper(answer);
}

}  // namespace

std::vector<int> public_recipients(Visit& v) {
    std::vector<int> chosen;
    const auto realms = read_all_players(v);
    for (std::size_t n = 0; n < realms.size() && n < static_cast<std::size_t>(kMaxRealms); ++n) {
        const auto& r = realms[n];
        if (!r.god_name.empty() && r.god_name != v.player.god_name && r.user_name != v.player.user_name)
            chosen.push_back(static_cast<int>(n));
    }
    return chosen;
}

std::optional<std::vector<int>> choose_recipients(Visit& v) {
    show_line(v, "Select player(s).  If more than one player, but not all the players, then");
    show_line(v, "enter the players number then press <ENTER> to enter the next players name.");
    show_line(v, "When finished press <ENTER> on a blank line.");
    std::vector<int> chosen;
    for (;;) {
        show_line(v);
        show_text(v, "`9Send message to [Player `!#s`9, `!A`9ll, `!L`9ist`9 or `!Q`9uit]: `%");
        const std::string answer = read_answer(v);
        if (answer.empty()) {
            if (chosen.empty()) return std::nullopt;
            return chosen;
        }
        if (answer == "Q") return std::nullopt;
        if (answer == "L" || answer == "?") {
            score_list(v, true);
            continue;
        }
        if (answer == "A") {
            chosen.clear();
            const auto realms = read_all_players(v);
            for (std::size_t n = 0; n < realms.size() && n < static_cast<std::size_t>(kMaxRealms); ++n)
                if (!realms[n].god_name.empty()) chosen.push_back(static_cast<int>(n));
            if (chosen.empty()) return std::nullopt;
            return chosen;
        }
        auto shown = body_number(answer, 1, static_cast<int>(std::min<std::int64_t>(player_count(v.dir), kMaxRealms)));
        if (!shown) continue;
        const int n = *shown - 1;
        PlayerRecord realm;
        if (!read_realm(v, realm, n)) continue;  // a free record is no one to write to
        if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) {
            show_line(v, "`%Already selected.");
            continue;
        }
        if (n == v.player_number) {
            show_line(v, "`%Cannot write to yourself!");
            continue;
        }
        show_line(v);
        if (!realm.god_name.empty()) {
            show_text(v, "`9Send Message to `!" + realm.god_name + "`9 (`!Y/n`9)?");
            const bool yes = read_choice(v, "NY") == 'Y';
            show_line(v);
            if (!yes) continue;
        }
        chosen.push_back(n);
        if (static_cast<int>(chosen.size()) >= kMaxRecipients) return chosen;
    }
}

}  // namespace vorth
