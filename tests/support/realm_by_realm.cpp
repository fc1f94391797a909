#include "support/realm_by_realm.h"

#include <algorithm>

#include "core/player_store.h"
#include "core/siege_store.h"

namespace vorth::test {

void maintenance_realm_by_realm(Visit& v) {
    const std::int64_t count = std::min<std::int64_t>(player_count(v.dir), kMaxRealms);
    for (int k = 0; k < count; ++k) {
        HeldRealm held = hold_player(v, k);
        PlayerRecord& realm = held.record;
        if (realm.user_name.empty() && realm.god_name.empty() && realm.realm_name.empty()) continue;
        const bool caller = k == v.player_number;
        if (v.settings.erase_after_days != 0 && !caller) {
            if (realm.visited_today == 0) ++realm.days_inactive;
            if (realm.days_inactive >= v.settings.erase_after_days + 1) {
                erase_player(v, held);
                held = hold_player(v, k);
            }
        }
        const std::int32_t civilians = load_search_party(v, k).civilians;
        realm.visited_today = 0;
        store_player(v, held);
        if (!caller && (std::int64_t{realm.people} + civilians <= 0 || realm.land <= 0) && !is_free(realm))
            erase_player(v, held);
    }
    if (v.player_number >= 0) v.player_held = hold_player(v, v.player_number);
    if (!combat_file_exists(v)) return;
    const std::int64_t sieges = std::min<std::int64_t>(v.dir.record_count(kCombatFile, kSiegeRecordSize), kMaxRealms);
    for (int r = 0; r < sieges; ++r) {
        update_siege(v, r, [](SiegeRecord& siege) {
            if (siege.defender < 0) return false;
            ++siege.days;
            return true;
        });
    }
}

}  // namespace vorth::test
