#pragma once
// PLAYER.DAT: every operation opens the file, moves one whole record and closes it again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_record.h"

namespace vorth {

struct Visit;
class GameDir;

std::int64_t player_count(const GameDir& dir);
// Reads record n and clamps it; a record that is not there is a fatal file error. Reading into
// one of the visit's own buffers (player, target, viewed) remembers the copy as read.
void read_player(Visit& v, PlayerRecord& record, int n);
// Clamps the record and writes it as record n. A visit buffer read from record n is merged with
// what is on disk now (under the record's lock) and becomes that merged copy; any other record is
// written as it is.
void write_player(Visit& v, PlayerRecord& record, int n);
// A read-modify-write of realm n under its lock, for a change made without asking the caller
// anything. `change` returns false to leave the record alone; a record that is not a realm
// (beyond the file, or free) is not offered. Returns whether it was written.
bool update_player(Visit& v, int n, const std::function<bool(PlayerRecord&)>& change);
// Every record of PLAYER.DAT in one read, clamped (free slots included, as they are).
std::vector<PlayerRecord> read_all_players(Visit& v);
// A read-modify-write of every record under one lock on PLAYER.DAT; `change` returns whether it
// changed record n, and only those are written.
void update_all_players(Visit& v, const std::function<bool(int n, PlayerRecord&)>& change);
// Writes the caller's realm and reads it back.
void save_player(Visit& v);
// Reads record n only when it is a realm that exists (in the file and not free): a stored link
// that points anywhere else reads as "none".
bool read_realm(Visit& v, PlayerRecord& record, int n);

// A god or land name already used by some realm (ignoring case and colour codes).
bool name_taken(Visit& v, std::string_view name);

struct LoginScan {
    bool found = false;
    int number = 0;  // the caller's record, else the last free one, else the record count
    bool full = false;  // not found and no number left for a new realm
};
// Scans PLAYER.DAT for the caller's name, freeing the files of free slots as it goes. The last
// record read is left in v.player.
LoginScan find_caller(Visit& v, std::string_view caller_name);

// Erases realm n whose record is `record`: treaties, sieges and files go with it.
void erase_player(Visit& v, int n, PlayerRecord& record);

std::string personal_news_file(int player_number);  // PLYRNEWS.<n>
std::string mailbox_file(int player_number);        // MAIL<n+1>.DAT

}  // namespace vorth
