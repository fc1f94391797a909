#include "military/siege_links.h"

#include <vector>

#include "core/siege_store.h"
#include "core/visit.h"

namespace vorth {

namespace {

// The record a link names, when the file is there and long enough to hold it: one locked read
// answers both, where a look for the file and its length first cost a turn's checks twice over.
std::optional<SiegeRecord> linked_record(const Visit& v, int index) {
    if (!valid_siege_index(index)) return std::nullopt;
    std::vector<std::uint8_t> bytes(kSiegeRecordSize);
    if (!v.dir.read_record(kCombatFile, index, bytes)) return std::nullopt;
    return siege_record_layout().decode(bytes);
}

}  // namespace

std::optional<SiegeRecord> siege_against_caller(const Visit& v) {
    auto siege = linked_record(v, v.player.besieged_by);
    if (!siege || siege->defender < 0 || siege->defender != v.player_number) return std::nullopt;
    return siege;
}

bool siege_is_close(const SiegeRecord& siege) { return siege.distance < kCloseSiegeDistance; }

std::optional<JoinedSiege> siege_joined_by_caller(const Visit& v) {
    auto siege = linked_record(v, v.player.siege_index);
    if (!siege) return std::nullopt;
    int slot = -1;
    for (int s = 0; s < kSiegeSlots; ++s)
        if (siege->participant[s] == v.player_number) slot = s;
    if (slot < 0) return std::nullopt;
    JoinedSiege joined{*siege, slot, {}};
    for (int k = 0; k < kUnitKinds; ++k) {
        const std::int32_t n = siege->siege_units[slot][k];
        joined.troops[k] = n > 0 ? n : 0;
    }
    return joined;
}

}  // namespace vorth
