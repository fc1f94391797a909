#include "core/player_store.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/siege_store.h"
#include "core/visit.h"
#include "platform/file_error.h"

namespace vorth {

namespace {

// Takes realm n out of the siege it attacks in; a siege left without attackers ends.
void leave_attacking_siege(Visit& v, int n, int siege_index) {
    int freed_defender = -1;
    update_siege(v, siege_index, [&](SiegeRecord& siege) {
        if (siege.defender < 0) return false;
        bool anyone_left = false;
        for (int slot = 0; slot < kSiegeSlots; ++slot) {
            if (siege.participant[slot] == n) {
                siege.reinforcements[slot].fill(0);
                siege.siege_units[slot].fill(0);
                siege.participant[slot] = kNone;
            } else if (siege.participant[slot] >= 0) {
                anyone_left = true;
            }
        }
        if (!anyone_left) {
            // As a break-off: the record can be reused and the besieged realm is free again.
            freed_defender = siege.defender;
            siege = free_siege();
        }
        return true;
    });
    if (freed_defender >= 0) {
        update_player(v, freed_defender, [&](PlayerRecord& besieged) {
            if (besieged.besieged_by != siege_index) return false;
            besieged.besieged_by = kNone;
            return true;
        });
    }
}

// Sends every attacker of the siege against realm n home with its troops and frees the record.
void disband_siege_against(Visit& v, int n, int siege_index) {
    auto siege = read_siege(v, siege_index);
    if (!siege || siege->defender != n) return;  // a stale link: that siege is someone else's
    std::array<std::array<std::int32_t, kUnitKinds>, kSiegeSlots> going_home{};
    std::array<std::int16_t, kSiegeSlots> attackers{};
    update_siege(v, siege_index, [&](SiegeRecord& s) {
        if (s.defender != n) return false;
        for (int slot = 0; slot < kSiegeSlots; ++slot) {
            attackers[slot] = s.participant[slot];
            for (int k = 0; k < kUnitKinds; ++k)
                going_home[slot][k] = static_cast<std::int32_t>(
                    std::min<std::int64_t>(std::int64_t{s.reinforcements[slot][k]} + s.siege_units[slot][k], INT32_MAX));
        }
        s = free_siege();  // nothing of the siege stays behind to be counted twice
        return true;
    });
    for (int slot = 0; slot < kSiegeSlots; ++slot) {
        const int q = attackers[slot];
        if (q < 0) continue;
        update_player(v, q, [&](PlayerRecord& attacker) {
            if (attacker.siege_index == siege_index) attacker.siege_index = kNone;
            for (int k = 0; k < kUnitKinds; ++k)
                attacker.units[k] = static_cast<std::int32_t>(
                    std::min<std::int64_t>(std::int64_t{attacker.units[k]} + going_home[slot][k], INT32_MAX));
            return true;
        });
    }
}

}  // namespace

std::string personal_news_file(int player_number) { return "PLYRNEWS." + std::to_string(player_number); }
std::string mailbox_file(int player_number) { return "MAIL" + std::to_string(player_number + 1) + ".DAT"; }
std::string mailbox_reading_file(int player_number) {
    return "MAIL" + std::to_string(player_number + 1) + "R.DAT";
}

std::int64_t player_count(const GameDir& dir) {
    return std::min<std::int64_t>(dir.record_count(kPlayerFile, kPlayerRecordSize), kMaxRealms);
}

PlayerRecord read_player(Visit& v, int n) {
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    if (n < 0 || !v.dir.read_record(kPlayerFile, n, bytes))
        throw FatalFileError(kPlayerFile, "read record " + std::to_string(n) + " of", 0);
    PlayerRecord record = player_record_layout().decode(bytes);
    clamp_record(record);
    return record;
}

HeldRealm hold_player(Visit& v, int n) {
    PlayerRecord record = read_player(v, n);
    return HeldRealm{n, record, record};
}

std::vector<PlayerRecord> read_all_players(Visit& v) { return read_all_players(v.dir); }

std::vector<PlayerRecord> read_all_players(const GameDir& dir) {
    std::vector<PlayerRecord> realms;
    dir.read_all_records(kPlayerFile, kPlayerRecordSize, [&](std::int64_t n, std::span<const std::uint8_t> bytes) {
        if (n >= kMaxRealms) return;
        realms.push_back(player_record_layout().decode(bytes));
        clamp_record(realms.back());
    });
    return realms;
}

void update_all_players(Visit& v, const std::function<bool(int n, PlayerRecord&)>& change) {
    const auto& layout = player_record_layout();
    v.dir.update_all_records(kPlayerFile, kPlayerRecordSize, [&](std::int64_t n, std::vector<std::uint8_t>& bytes) {
        if (n >= kMaxRealms) return false;
        PlayerRecord record = layout.decode(bytes);
        clamp_record(record);
        if (!change(static_cast<int>(n), record)) return false;
        clamp_record(record);
        bytes = layout.encode(record);
        return true;
    });
}

namespace {

std::vector<GameDir::RecordPart> parts_of(const PlayerFields& fields) {
    std::vector<GameDir::RecordPart> parts;
    for (const auto& [offset, length] : player_record_layout().spans(fields)) parts.push_back({offset, length});
    return parts;
}

}  // namespace

void scan_all_players(const GameDir& dir, const PlayerFields& read, const std::function<void(int n, const PlayerRecord&)>& visit) {
    const auto parts = parts_of(read);
    PlayerRecord record;
    dir.read_record_parts(kPlayerFile, kPlayerRecordSize, parts, [&](std::int64_t n, std::span<const std::uint8_t> bytes) {
        if (n >= kMaxRealms) return;
        player_record_layout().decode_selected(bytes, read, record);
        visit(static_cast<int>(n), record);
    });
}

void update_all_players(Visit& v, const PlayerFields& read, const std::function<bool(int n, PlayerRecord&)>& change) {
    const auto& layout = player_record_layout();
    const auto parts = parts_of(read);
    // One record for the whole pass: a realm's record is large to make, and the fields read are
    // decoded afresh for each.
    PlayerRecord record;
    v.dir.update_record_parts(kPlayerFile, kPlayerRecordSize, parts, [&](std::int64_t n, std::vector<std::uint8_t>& bytes) {
        if (n >= kMaxRealms) return false;
        layout.decode_selected(bytes, read, record);
        if (!change(static_cast<int>(n), record)) return false;
        for (const auto* f : read)
            if (f->clamp == Clamp::NonNegative) f->clamp_negative(record);
        layout.encode_selected(record, read, bytes);
        return true;
    });
}

namespace {

void refuse_unless_realm_number(int n) {
    if (n < 0 || n >= kMaxRealms) throw FatalFileError(kPlayerFile, "write record " + std::to_string(n) + " of", 0);
}

}  // namespace

namespace {

// The merged write of the held realm; `kept` gets the record's bytes as they stand on disk after it.
void store_held(Visit& v, HeldRealm& held, std::vector<std::uint8_t>* kept) {
    refuse_unless_realm_number(held.number);
    clamp_record(held.record);
    const auto& layout = player_record_layout();
    v.dir.update_record(kPlayerFile, held.number, kPlayerRecordSize, [&](std::vector<std::uint8_t>& bytes, bool existed) {
        PlayerRecord disk = existed ? layout.decode(bytes) : held.base;
        clamp_record(disk);
        PlayerRecord merged = layout.merge(held.base, held.record, disk);
        clamp_record(merged);
        std::vector<std::uint8_t> stored = layout.encode(merged);
        held.record = std::move(merged);
        // A visit that changed nothing (or only what the disk already says) writes nothing: the
        // save of a caller who hangs up at a menu is then a read.
        const bool same = existed && stored == bytes;
        if (kept) *kept = stored;
        if (same) return false;
        bytes = std::move(stored);
        return true;
    });
    held.base = held.record;
}

}  // namespace

void store_player(Visit& v, HeldRealm& held) { store_held(v, held, nullptr); }

void found_realm(Visit& v, HeldRealm& held, int n) {
    refuse_unless_realm_number(n);
    clamp_record(held.record);
    v.dir.write_record(kPlayerFile, n, player_record_layout().encode(held.record));
    held.number = n;
    held.base = held.record;
}

bool update_player(Visit& v, int n, const std::function<bool(PlayerRecord&)>& change) {
    if (n < 0 || n >= kMaxRealms) return false;
    const auto& layout = player_record_layout();
    return v.dir.update_record(kPlayerFile, n, kPlayerRecordSize, [&](std::vector<std::uint8_t>& bytes, bool existed) {
        if (!existed) return false;
        PlayerRecord realm = layout.decode(bytes);
        if (is_free(realm)) return false;
        clamp_record(realm);
        if (!change(realm)) return false;
        clamp_record(realm);
        bytes = layout.encode(realm);
        return true;
    });
}

void save_player(Visit& v) {
    // The bytes just written are the record as a read of it would find them (its reals rounded
    // to their stored form): decoded here rather than locked and read again.
    std::vector<std::uint8_t> stored;
    store_held(v, v.player_held, &stored);
    PlayerRecord record = player_record_layout().decode(stored);
    clamp_record(record);
    v.player_held = HeldRealm{v.player_held.number, record, record};
}

bool read_realm(Visit& v, PlayerRecord& record, int n) {
    if (n < 0 || n >= kMaxRealms) return false;
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    if (!v.dir.read_record(kPlayerFile, n, bytes)) return false;
    PlayerRecord found = player_record_layout().decode(bytes);
    if (is_free(found)) return false;
    clamp_record(found);
    record = std::move(found);
    return true;
}

bool hold_realm(Visit& v, HeldRealm& held, int n) {
    PlayerRecord found;
    if (!read_realm(v, found, n)) return false;
    held = HeldRealm{n, found, found};
    return true;
}

void erase_player(Visit& v, HeldRealm& held) {
    const int n = held.number;
    PlayerRecord& record = held.record;
    // Its partners are told while the record still names them; a treaty with nobody would hold
    // a partner's slot for ever.
    for (int t = 0; t < kTreatyTypes; ++t) {
        for (int s = 0; s < kTreatySlotsStored; ++s) {
            const int p = record.treaty_partner[t][s];
            if (p == kNone || p == n) continue;
            update_player(v, p, [&](PlayerRecord& partner) {
                bool changed = false;
                for (auto& slot : partner.treaty_partner[t]) {
                    if (slot == n) {
                        slot = kNone;
                        changed = true;
                    }
                }
                return changed;
            });
        }
    }
    const int attacking = record.siege_index;
    const int besieged_by = record.besieged_by;
    // Its own troops at a siege die with it; the allies fight on without it.
    if (attacking != kNone) leave_attacking_siege(v, n, attacking);
    // Without names the slot is free for a new realm, and with no deity or links left it hands
    // nothing of this realm on to the next one.
    for (auto& type : record.treaty_partner) type.fill(kNone);
    record.user_name.clear();
    record.god_name.clear();
    record.realm_name.clear();
    record.deity = 0;
    record.siege_index = kNone;
    record.besieged_by = kNone;
    store_player(v, held);
    // The besiegers go home only once the realm is free: until then a node could still see a
    // realm to besiege, not yet besieged, and lay a siege against the dead.
    if (besieged_by != kNone) disband_siege_against(v, n, besieged_by);
    // A later realm in this slot must not find the old one's news, mail or search party.
    v.dir.remove(personal_news_file(n));
    v.dir.remove(mailbox_file(n));
    v.dir.remove(search_file_name(n));
    v.dir.remove(mailbox_reading_file(n));
}

}  // namespace vorth
