#pragma once
// Who is in the world, from one read of PLAYER.DAT. The login, creation's deity list and its name
// and slot checks all ask the same roll, so each rule about the world's realms is written once.
// It keeps just the names and deity of each realm: a node holds the roll through the login, and
// 255 whole records would be most of its memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/deities.h"
#include "core/player_store.h"

namespace vorth {

class RealmRoll {
public:
    explicit RealmRoll(Visit& v);
    // The same roll for a sysop's tool, which has no visit.
    explicit RealmRoll(const GameDir& dir);

    int slots() const { return static_cast<int>(realms_.size()); }
    // Record n holds no realm (no user and no god).
    bool is_free(int n) const;

    // The first record that is this caller's, by the name the BBS gives (matched exactly).
    std::optional<int> find_user(std::string_view user_name) const;
    // Where a new realm goes: the last free slot, else the record past the end; 256 when the
    // world is full.
    int slot_for_new_realm() const;
    // The deities ruled by realms other than record `except` (the caller's own, being founded anew).
    std::array<bool, kDeities + 1> deities_taken(int except = -1) const;
    // A god or land name some realm other than record `except` already uses, ignoring case and
    // colour codes; an empty name is never taken.
    bool name_taken(std::string_view name, int except = -1) const;

private:
    struct Entry {
        std::string user_name, god_name, realm_name;
        std::int16_t deity = 0;
    };
    std::vector<Entry> realms_;
};

struct LoginScan {
    bool found = false;
    int number = 0;     // the caller's record, else where a new realm would go
    bool full = false;  // not found and no number left for a new realm
    HeldRealm realm;    // the caller's realm as the scan read it, when found
};
// Looks the caller up in one read of PLAYER.DAT, and removes the news and mail that free slots
// left behind.
LoginScan find_caller(Visit& v, std::string_view caller_name);

}  // namespace vorth
