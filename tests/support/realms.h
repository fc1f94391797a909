#pragma once
// Realms on disk for tests: a few living rulers in PLAYER.DAT, written through the game's own store.
#include <string>

#include "core/player_record.h"
#include "core/player_store.h"
#include "core/visit.h"

namespace vorth::test {

inline PlayerRecord living_realm(const std::string& user, const std::string& god, const std::string& land) {
    PlayerRecord p;
    p.user_name = user;
    p.god_name = god;
    p.realm_name = land;
    p.deity = 1;
    p.people = 100;
    p.land = 50;
    p.gold = 1000;
    p.title = "God";
    for (auto& type : p.treaty_partner) type.fill(kNone);
    return p;
}

inline void put_realm(Visit& v, int n, PlayerRecord p) { write_player(v, p, n); }

inline PlayerRecord get_realm(Visit& v, int n) {
    PlayerRecord p;
    read_player(v, p, n);
    return p;
}

}  // namespace vorth::test
