#include "core/siege_store.h"

#include <span>

#include "core/player_store.h"
#include "core/visit.h"

namespace vorth {

namespace {
// What a record skipped over when writing past the end of the file becomes: a free siege.
const std::vector<std::uint8_t>& free_siege_bytes() {
    static const std::vector<std::uint8_t> bytes = siege_record_layout().encode(SiegeRecord{});
    return bytes;
}
}  // namespace

bool combat_file_exists(const Visit& v) { return v.dir.exists(kCombatFile); }

bool valid_siege_index(int index) { return index >= 0 && index < kMaxRealms; }

SiegeRecord free_siege() { return SiegeRecord{}; }

std::optional<SiegeRecord> read_siege(const Visit& v, int index) {
    if (!valid_siege_index(index)) return std::nullopt;
    std::vector<std::uint8_t> bytes(kSiegeRecordSize);
    if (!v.dir.read_record(kCombatFile, index, bytes)) return free_siege();
    return siege_record_layout().decode(bytes);
}

void write_siege(const Visit& v, const SiegeRecord& siege, int index) {
    if (!valid_siege_index(index)) return;
    v.dir.write_record(kCombatFile, index, siege_record_layout().encode(siege), free_siege_bytes());
}

bool update_siege(const Visit& v, int index, const std::function<bool(SiegeRecord&)>& change) {
    if (!valid_siege_index(index)) return false;
    return v.dir.update_record(
        kCombatFile, index, kSiegeRecordSize,
        [&](std::vector<std::uint8_t>& bytes, bool existed) {
            SiegeRecord siege = existed ? siege_record_layout().decode(bytes) : free_siege();
            if (!change(siege)) return false;
            bytes = siege_record_layout().encode(siege);
            return true;
        },
        free_siege_bytes());
}

std::optional<HeldSiege> hold_siege(const Visit& v, int index) {
    auto siege = read_siege(v, index);
    if (!siege) return std::nullopt;
    return HeldSiege{index, *siege, *siege};
}

void store_siege(const Visit& v, HeldSiege& held) {
    update_siege(v, held.index, [&](SiegeRecord& disk) {
        disk = siege_record_layout().merge(held.base, held.record, disk);
        held.record = held.base = disk;
        return true;
    });
}

SearchPartyRecord load_search_party(const Visit& v, int player_number) {
    auto bytes = v.dir.read_bytes(search_file_name(player_number));
    if (!bytes) return {};
    return search_party_layout().decode(*bytes);
}

ForcesAway forces_away(Visit& v, int player_number) {
    PlayerRecord realm;
    if (player_number == v.player_number && !v.new_player && !v.new_game)
        realm = v.player;  // the caller's own links are current in memory
    else if (!read_realm(v, realm, player_number))
        return ForcesAway{load_search_party(v, player_number), {}};
    return forces_away_of(v, player_number, realm);
}

ForcesAway forces_away_of(const Visit& v, int player_number, const PlayerRecord& realm) {
    ForcesAway away;
    away.party = load_search_party(v, player_number);
    if (!combat_file_exists(v)) return away;
    auto siege = read_siege(v, realm.siege_index);
    if (!siege) return away;
    for (int slot = 0; slot < kSiegeSlots; ++slot) {
        if (siege->participant[slot] != player_number) continue;
        for (int k = 0; k < kUnitKinds; ++k)
            away.siege_troops[k] = static_cast<double>(siege->siege_units[slot][k]) + siege->reinforcements[slot][k];
        break;
    }
    return away;
}

std::vector<bool> parties_out(const Visit& v, std::size_t count) {
    std::vector<bool> out(count);
    for (const std::string& name : v.dir.list_matching("SEARCH*.DAT")) {
        // SEARCH<n>.DAT in any case, with n written as search_file_name writes it.
        const std::string digits = name.substr(6, name.size() - 10);
        int n = 0;
        if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) continue;
        bool number = true;
        for (char c : digits) number = number && c >= '0' && c <= '9', n = n * 10 + (c - '0');
        if (number && n < static_cast<int>(count)) out[static_cast<std::size_t>(n)] = true;
    }
    return out;
}

AllForcesAway::AllForcesAway(const Visit& v) : parties_(static_cast<std::size_t>(kMaxRealms)) {
    const std::vector<bool> out = parties_out(v, static_cast<std::size_t>(kMaxRealms));
    // Each file read in one go into a buffer of its record's size: the listing said it is there.
    std::array<std::uint8_t, kSearchPartySize> bytes{};
    for (int n = 0; n < kMaxRealms; ++n) {
        if (!out[static_cast<std::size_t>(n)]) continue;
        const auto got = v.dir.read_start(search_file_name(n), bytes);
        if (got) parties_[static_cast<std::size_t>(n)] = search_party_layout().decode(std::span(bytes.data(), *got));
    }
    const auto& layout = siege_record_layout();
    v.dir.read_all_records(kCombatFile, kSiegeRecordSize, [&](std::int64_t index, std::span<const std::uint8_t> bytes) {
        if (index >= kMaxRealms) return;  // no link can name it
        const SiegeRecord siege = layout.decode(bytes);
        Attackers& attackers = sieges_.emplace_back();
        attackers.participant = siege.participant;
        for (int slot = 0; slot < kSiegeSlots; ++slot)
            for (int k = 0; k < kUnitKinds; ++k)
                attackers.troops[slot][k] = static_cast<double>(siege.siege_units[slot][k]) + siege.reinforcements[slot][k];
    });
}

ForcesAway AllForcesAway::of(int player_number, int siege_index) const {
    ForcesAway away;
    if (player_number >= 0 && player_number < kMaxRealms) away.party = parties_[static_cast<std::size_t>(player_number)];
    // A link past the end of the file reads as a free siege: nobody of this realm is there.
    if (!valid_siege_index(siege_index) || static_cast<std::size_t>(siege_index) >= sieges_.size()) return away;
    const Attackers& siege = sieges_[static_cast<std::size_t>(siege_index)];
    for (int slot = 0; slot < kSiegeSlots; ++slot) {
        if (siege.participant[slot] != player_number) continue;
        away.siege_troops = siege.troops[slot];
        break;
    }
    return away;
}

}  // namespace vorth
