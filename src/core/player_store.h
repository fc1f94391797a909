#pragma once
// PLAYER.DAT: every operation opens the file, moves whole records and closes it again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_record.h"

namespace vorth {

struct Visit;
class GameDir;

// A realm held across the caller's input: the copy it was read as and the copy being changed.
// Storing it adds this node's changes to whatever other nodes wrote meanwhile instead of
// overwriting them. It is the only copy of a realm that is ever written back whole: a record read
// to be looked at has no way back to the file, so a scratch copy cannot land on a realm.
struct HeldRealm {
    int number = -1;      // its record; -1 before it is read or founded
    PlayerRecord record;  // the copy being changed
    PlayerRecord base;    // the copy as read, or as last stored
};

// Realm records in PLAYER.DAT: whole records only, and at most 256 (player numbers are one byte,
// so records past that are no realm's).
std::int64_t player_count(const GameDir& dir);
// Record n, clamped, to look at; a record that is not there is a fatal file error.
PlayerRecord read_player(Visit& v, int n);
// Record n, clamped, held for changing; a record that is not there is a fatal file error.
HeldRealm hold_player(Visit& v, int n);
// Writes the held realm: under the record's lock, this node's changes since `base` go onto what the
// disk holds now, and `held` becomes that merged copy.
void store_player(Visit& v, HeldRealm& held);
// Writes `held.record` as record n over whatever is there, and holds it as record n. Only for a
// realm being founded, in a slot found free (or the caller's own) under the creation guard.
void found_realm(Visit& v, HeldRealm& held, int n);
// A read-modify-write of realm n under its lock, for a change made without asking the caller
// anything. `change` returns false to leave the record alone; a record that is not a realm
// (beyond the file, or free) is not offered. Returns whether it was written.
bool update_player(Visit& v, int n, const std::function<bool(PlayerRecord&)>& change);
// Every realm record of PLAYER.DAT in one read, clamped (free slots included, as they are).
std::vector<PlayerRecord> read_all_players(Visit& v);
std::vector<PlayerRecord> read_all_players(const GameDir& dir);
// A read-modify-write of every realm record under one lock on PLAYER.DAT; `change` returns whether
// it changed record n, and only those are written.
void update_all_players(Visit& v, const std::function<bool(int n, PlayerRecord&)>& change);
// The same pass for a list of every realm that needs only some fields: `read` names the fields
// decoded, into one record lent to `change` for every realm in turn (a field outside `read` is
// neither read nor written, and keeps whatever the last call left in it). A record `change` reports
// changed has just the bytes of those fields that came out different written back.
using PlayerFields = RecordLayout<PlayerRecord>::Selection;
void update_all_players(Visit& v, const PlayerFields& read, const std::function<bool(int n, PlayerRecord&)>& change);
// The same read for a pass that keeps only a little of each realm: record n is handed over with
// `read`'s fields decoded, in one record reused from realm to realm.
void scan_all_players(const GameDir& dir, const PlayerFields& read, const std::function<void(int n, const PlayerRecord&)>& visit);
// Stores the caller's realm and reads it back.
void save_player(Visit& v);
// Reads record n only when it is a realm that exists (in the file and not free): a stored link
// that points anywhere else reads as "none".
bool read_realm(Visit& v, PlayerRecord& record, int n);
// The same, holding the realm for changing.
bool hold_realm(Visit& v, HeldRealm& held, int n);

// Erases the held realm: treaties, sieges and files go with it, and `held` becomes the free record.
void erase_player(Visit& v, HeldRealm& held);

std::string personal_news_file(int player_number);  // PLYRNEWS.<n>
std::string mailbox_file(int player_number);        // MAIL<n+1>.DAT
// The mailbox as its owner claimed it for reading (MAIL<n+1>R.DAT): a name of its own so letters
// sent meanwhile start a fresh mailbox, and one the game's "MAIL*.DAT" clean-ups match too.
std::string mailbox_reading_file(int player_number);

}  // namespace vorth
