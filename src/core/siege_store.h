#pragma once
// Access to COMBAT.DAT and SEARCH<n>.DAT, and the count of a realm's soldiers away from home.
#include <array>
#include <vector>
#include <functional>
#include <optional>

#include "core/expedition_records.h"

namespace vorth {

struct Visit;

bool combat_file_exists(const Visit& v);
// A siege link is usable when it could name a record at all (0..255); records beyond the end of
// the file read as free sieges.
bool valid_siege_index(int index);
// The siege record at `index`, or none for a link that cannot be one.
std::optional<SiegeRecord> read_siege(const Visit& v, int index);
// Writes the record; records skipped over past the end of the file are written as free sieges.
void write_siege(const Visit& v, const SiegeRecord& siege, int index);
// A read-modify-write of a siege record under its lock (records beyond the end start free).
bool update_siege(const Visit& v, int index, const std::function<bool(SiegeRecord&)>& change);

// A siege record held while the caller decides; storing it merges this node's changes with what
// the other besiegers' nodes wrote meanwhile.
struct HeldSiege {
    int index = -1;
    SiegeRecord record;
    SiegeRecord base;
};
std::optional<HeldSiege> hold_siege(const Visit& v, int index);
void store_siege(const Visit& v, HeldSiege& held);

// A freed siege record: no defender, no attackers, no countdowns, retreat at 25 %.
SiegeRecord free_siege();

// The realm's expedition, all zero when it has none.
SearchPartyRecord load_search_party(const Visit& v, int player_number);
// Which of the realms 0..count-1 have an expedition's file, from one look at the directory.
std::vector<bool> parties_out(const Visit& v, std::size_t count);

struct ForcesAway {
    SearchPartyRecord party;
    std::array<double, kUnitKinds> siege_troops{};  // at the siege and on the way there, by unit kind
};
ForcesAway forces_away(Visit& v, int player_number);
// The same count for a realm whose record is already at hand.
ForcesAway forces_away_of(const Visit& v, int player_number, const PlayerRecord& realm);
// The same for every realm, gathered before a pass over PLAYER.DAT so that the pass holds no other
// file's lock: one look at the directory for the expeditions there, and COMBAT.DAT read once.
class AllForcesAway {
public:
    explicit AllForcesAway(const Visit& v);
    // Realm n's, from the siege link its record holds.
    ForcesAway of(int player_number, int siege_index) const;

private:
    std::vector<SearchPartyRecord> parties_;  // by realm number; all zero where none is out
    // Each siege's attackers and their troops there and on the way.
    struct Attackers {
        std::array<std::int16_t, kSiegeSlots> participant{};
        std::array<std::array<double, kUnitKinds>, kSiegeSlots> troops{};
    };
    std::vector<Attackers> sieges_;
};

}  // namespace vorth
