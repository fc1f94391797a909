// PLAYER.DAT, COMBAT.DAT and the search parties: records cut short, deities out of range, links to
// a free or missing siege, sieges of no living realm, negative stores.
#include <span>

#include "core/deities.h"
#include "core/expedition_records.h"
#include "core/record_text.h"
#include "core/siege_store.h"
#include "setup/game_check_pass.h"

namespace vorth {

namespace {

// The file's whole records, and a finding when its last one is cut short: the game never reads
// a torn record, and writes over it when the file grows. Realms are counted from 1 as the screens
// count them, sieges from 0 as the links to them do.
std::vector<std::uint8_t> whole_records(CheckPass& pass, const std::string& file, const std::string& kind,
                                        std::size_t first, std::size_t size) {
    auto bytes = pass.dir.read_bytes(file);
    // A missing file counts as one with no records, so the caller gets a count of 0 and no
    // finding.
    if (!bytes) return {};
    // With records of 100 bytes, a file of 250 has torn = 50 and two whole records. The torn one
    // has index 2, which is reported as realm 3 when first is 1 and as siege record 2 when first
    // is 0.
    const std::size_t torn = bytes->size() % size;
    if (torn != 0) {
        pass.note(file, kind + " " + std::to_string(bytes->size() / size + first), "",
                  "cut short: " + std::to_string(torn) + " of " + std::to_string(size) +
                      " bytes (the game reads the file without it)");
        bytes->resize(bytes->size() - torn);
        // Queued at once, since the caller rewrites the file only when a record in it needs a fix.
        // If one does, its rewrite replaces this entry, and it starts from the same shortened
        // bytes.
        pass.rewrite(file, *bytes);
    }
    return *bytes;
}

// Each negative store as a finding; whether there was any.
template <class Record>
bool note_negatives(CheckPass& pass, const std::string& file, const std::string& label,
                    const RecordLayout<Record>& layout, const Record& r) {
    bool any = false;
    for (const auto& f : layout.fields()) {
        // Fields with another clamp may hold a negative by right, as links do with kNone, and are
        // left out. The record itself is not altered here; the caller clamps it afterwards.
        if (f.clamp != Clamp::NonNegative) continue;
        for (std::size_t i = 0; i < f.count; ++i) {
            const FieldValue v = f.get(r, i);
            std::string value;
            // A field's value is either kind of number or something else, so both are tried. An
            // empty text after the two tests means there is no negative to report.
            if (const auto* n = std::get_if<std::int64_t>(&v); n && *n < 0) value = std::to_string(*n);
            if (const auto* d = std::get_if<double>(&v); d && *d < 0) value = format_real(*d);
            if (value.empty()) continue;
            pass.note(file, label, element_name(f, i), "is " + value + ", a negative store (the game reads 0)");
            any = true;
        }
    }
    return any;
}

// Overwrites record index inside bytes, which must already hold (index + 1) * l.size() bytes;
// nothing is added to the file here.
template <class Record>
void put(std::vector<std::uint8_t>& bytes, std::size_t index, const RecordLayout<Record>& l, const Record& r) {
    // Field by field over the record as it was, so bytes no field names stay as the file had them.
    auto record = std::span(bytes).subspan(index * l.size(), l.size());
    for (const auto& f : l.fields()) f.write(r, f, record);
}

}  // namespace

// Works in three steps whose order matters: decode all realms, put the sieges right, then judge
// each realm's links against the corrected sieges. The search parties stand apart and come last.
// Both record files are queued whole, and only when something in them changed.
void check_records(CheckPass& pass) {
    const auto& players = player_record_layout();
    const auto& sieges = siege_record_layout();
    const std::string player_file = kPlayerFile, combat_file = kCombatFile;

    std::vector<std::uint8_t> player_bytes = whole_records(pass, player_file, "realm", 1, players.size());
    std::vector<std::uint8_t> combat_bytes = whole_records(pass, combat_file, "siege record", 0, sieges.size());
    const std::size_t realm_count = player_bytes.size() / players.size();
    const std::size_t siege_count = combat_bytes.size() / sieges.size();
    // A reference, so the fixes below land in pass.realms and the later checks see the realms as
    // repaired.
    std::vector<PlayerRecord>& realms = pass.realms;
    for (std::size_t n = 0; n < realm_count; ++n)
        realms.push_back(players.decode(std::span(player_bytes).subspan(n * players.size(), players.size())));
    std::vector<SiegeRecord> siege_list;
    for (std::size_t n = 0; n < siege_count; ++n)
        siege_list.push_back(sieges.decode(std::span(combat_bytes).subspan(n * sieges.size(), sieges.size())));

    bool combat_changed = false;
    for (std::size_t n = 0; n < siege_count; ++n) {
        SiegeRecord& s = siege_list[n];
        // A record without a defender is a free slot, and whatever else it holds is not looked at.
        if (s.defender == kNone) continue;
        const std::string label = "siege record " + std::to_string(n);
        if (!pass.is_realm(s.defender)) {
            pass.note(combat_file, label, "defender",
                      "is realm " + std::to_string(s.defender + 1) +
                          ", which is not a living realm (the game reads the siege as free)");
            // Freed in siege_list before the realms are looked at, so links to it fall in the same
            // run. With 2 realms, siege 0 with defender 4 is reported as realm 5 and freed; a
            // realm whose besieged_by is 0 then gets kNone as well.
            s = free_siege();
            combat_changed = true;
            continue;
        }
        if (note_negatives(pass, combat_file, label, sieges, s)) {
            sieges.clamp(s);
            combat_changed = true;
        }
    }

    bool players_changed = false;
    for (std::size_t n = 0; n < realm_count; ++n) {
        PlayerRecord& r = realms[n];
        if (is_free(r)) continue;
        const std::string label = realm_label(static_cast<std::int64_t>(n), r);
        // Each finding noted below for this realm comes with a change to r, so a grown count is
        // enough to tell that the file must be written. A finding added without a change would
        // cause a needless rewrite.
        const std::size_t before = pass.findings.size();
        // 0 is how the game already reads a deity it does not know: no deity, no spells of one.
        if (r.deity < 0 || r.deity > kDeities) {
            pass.note(player_file, label, "deity",
                      std::to_string(r.deity) + " is out of range 1 to " + std::to_string(kDeities) +
                          " (the game reads no deity)");
            r.deity = 0;
        }
        // Gives null for a negative index, one past the last whole record, or a free record. The
        // pointer stays good because siege_list no longer grows.
        auto siege_at = [&](int index) -> const SiegeRecord* {
            if (index < 0 || static_cast<std::size_t>(index) >= siege_count) return nullptr;
            const SiegeRecord& s = siege_list[static_cast<std::size_t>(index)];
            return s.defender == kNone ? nullptr : &s;
        };
        // The link must hold from both sides: the siege has to exist and its defender has to be
        // this very realm.
        if (r.besieged_by != kNone) {
            const SiegeRecord* s = siege_at(r.besieged_by);
            if (!s || s->defender != static_cast<int>(n)) {
                pass.note(player_file, label, "besieged_by",
                          "links to siege record " + std::to_string(r.besieged_by) + ", which is " +
                              (s ? "another realm's siege" : "free or missing") + " (the game reads no siege)");
                r.besieged_by = kNone;
            }
        }
        // Here the realm is a besieger, so it is looked for among the siege's participants instead
        // of as its defender.
        if (r.siege_index != kNone) {
            const SiegeRecord* s = siege_at(r.siege_index);
            bool listed = false;
            if (s)
                for (auto p : s->participant) listed = listed || p == static_cast<int>(n);
            if (!listed) {
                pass.note(player_file, label, "siege_index",
                          "links to siege record " + std::to_string(r.siege_index) + ", which is " +
                              (s ? "a siege without this realm" : "free or missing") + " (the game reads no siege)");
                r.siege_index = kNone;
            }
        }
        // Noted before clamping, because the clamp wipes out the values the finding reports.
        if (note_negatives(pass, player_file, label, players, r)) players.clamp(r);
        if (pass.findings.size() != before) players_changed = true;
    }
    if (players_changed) {
        // Every realm is encoded, those without a finding too, from the values decoded above.
        for (std::size_t n = 0; n < realm_count; ++n) put(player_bytes, n, players, realms[n]);
        pass.rewrite(player_file, player_bytes);
    }
    if (combat_changed) {
        for (std::size_t n = 0; n < siege_count; ++n) put(combat_bytes, n, sieges, siege_list[n]);
        pass.rewrite(combat_file, combat_bytes);
    }

    const auto& parties = search_party_layout();
    for (const auto& name : pass.dir.list_matching("SEARCH*.DAT")) {
        auto bytes = pass.dir.read_bytes(name);
        if (!bytes) continue;
        // The file is read under the name the directory gave, but reported and queued in capitals,
        // as the other files are named.
        const std::string file = ascii_upper(name);
        const bool short_file = bytes->size() < parties.size();
        if (short_file)
            pass.note(file, "the party", "",
                      "cut short: " + std::to_string(bytes->size()) + " of " + std::to_string(parties.size()) +
                          " bytes (the game reads the rest as zeros)");
        // Decoding takes a short file as well, so its fields can still be checked for negatives.
        SearchPartyRecord party = parties.decode(*bytes);
        const bool negative = note_negatives(pass, file, "the party", parties, party);
        parties.clamp(party);
        // Encoding gives a full record, which brings a short file to its proper length. The clamp
        // alone is no reason to write: a party without a finding stays as it is on disk.
        if (negative || short_file) pass.rewrite(file, parties.encode(party));
    }
}

}  // namespace vorth
