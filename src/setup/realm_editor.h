#pragma once
// The realm editor's work on PLAYER.DAT, for `vorthset edit` and for the editor's screens: the
// realms listed, one realm shown as its fields (the record's own field names), a field changed
// with the range checks the game applies, and a realm erased as the game erases one. A change is
// one locked read-modify-write of that field alone, so a caller playing the realm on another node
// keeps their own changes: their node merges its copy over what is on disk when it writes.
#include <string>
#include <vector>

#include "platform/game_dir.h"

namespace vorth {

class Clock;
class Door;

// One realm as the editor's list shows it; names as stored, colour codes and all.
struct RealmRow {
    int number = 0;  // counted from 1, as every screen counts realms
    std::string god_name;
    std::string realm_name;
    std::string deity;  // "(none)" when the stored number names no deity
    std::int32_t land = 0;
    std::string last_played;  // "today", "yesterday", "3 days ago", or "before today" when uncounted
};
std::vector<RealmRow> realm_rows(const GameDir& dir);

// "  1  Zeus                 Olympus              War             land 25"... one line a realm.
std::vector<std::string> realm_list(const GameDir& dir);
// The realm's fields as "name = value" lines, in the field list's order; empty when there is no
// such realm.
std::vector<std::string> realm_form(const GameDir& dir, int realm);
// Sets `field` (a name of the record's field list, "units[2]" for an element) to the typed value;
// returns why it was refused, or empty when it is written.
std::string set_realm_field(const GameDir& dir, int realm, const std::string& field, const std::string& value);
// Erases the realm as the game does when a god leaves for good: treaty partners and sieges let go
// of it, the record is freed, and its news, mail and search party go. False when there is no such
// realm. The door is only the one the erase's record operations are written against; nothing is
// shown on it.
bool erase_realm(Door& door, const GameDir& dir, const Clock& clock, int realm);

}  // namespace vorth
