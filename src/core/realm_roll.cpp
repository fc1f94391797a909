#include "core/realm_roll.h"

#include <string>

#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {

std::string comparable_name(std::string_view name) { return ascii_upper(strip_codes(name)); }

}  // namespace

RealmRoll::RealmRoll(Visit& v) : RealmRoll(v.dir) {}

RealmRoll::RealmRoll(const GameDir& dir) {
    static const PlayerFields fields = player_record_layout().select({"user_name", "god_name", "realm_name", "deity"});
    realms_.reserve(static_cast<std::size_t>(player_count(dir)));
    scan_all_players(dir, fields, [&](int, const PlayerRecord& r) {
        realms_.push_back(Entry{r.user_name, r.god_name, r.realm_name, r.deity});
    });
}

bool RealmRoll::is_free(int n) const {
    const Entry& r = realms_[static_cast<std::size_t>(n)];
    return r.user_name.empty() && r.god_name.empty();
}

std::optional<int> RealmRoll::find_user(std::string_view user_name) const {
    if (user_name.empty()) return std::nullopt;
    for (int n = 0; n < slots(); ++n)
        if (realms_[static_cast<std::size_t>(n)].user_name == user_name) return n;
    return std::nullopt;
}

int RealmRoll::slot_for_new_realm() const {
    for (int n = slots() - 1; n >= 0; --n)
        if (is_free(n)) return n;
    return slots();
}

std::array<bool, kDeities + 1> RealmRoll::deities_taken(int except) const {
    std::array<bool, kDeities + 1> taken{};
    for (int n = 0; n < slots(); ++n) {
        const Entry& r = realms_[static_cast<std::size_t>(n)];
        if (n != except && !is_free(n) && r.deity >= 1 && r.deity <= kDeities) taken[static_cast<std::size_t>(r.deity)] = true;
    }
    return taken;
}

bool RealmRoll::name_taken(std::string_view name, int except) const {
    const std::string wanted = comparable_name(name);
    if (wanted.empty()) return false;
    for (int n = 0; n < slots(); ++n) {
        const Entry& r = realms_[static_cast<std::size_t>(n)];
        if (n == except || is_free(n)) continue;
        if (comparable_name(r.god_name) == wanted || comparable_name(r.realm_name) == wanted) return true;
    }
    return false;
}

LoginScan find_caller(Visit& v, std::string_view caller_name) {
    const RealmRoll roll(v);
    for (int n = 0; n < roll.slots(); ++n) {
        if (!roll.is_free(n)) continue;
        v.dir.remove(personal_news_file(n));
        v.dir.remove(mailbox_file(n));
        v.dir.remove(search_file_name(n));
        v.dir.remove(mailbox_reading_file(n));
    }
    LoginScan scan;
    if (auto own = roll.find_user(caller_name)) {
        scan.found = true;
        scan.number = *own;
        scan.realm = hold_player(v, *own);
        return scan;
    }
    scan.number = roll.slot_for_new_realm();
    scan.full = scan.number >= kMaxRealms;
    return scan;
}

}  // namespace vorth
