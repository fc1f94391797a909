#pragma once
// PlayerRecord: one realm and its ruler, 14836 bytes, record n of PLAYER.DAT for player n.
// Arrays are indexed from 0 in code; the game's screens and texts count them from 1.
#include <array>
#include <cstdint>
#include <string>

#include "core/record_layout.h"

namespace vorth {

inline constexpr std::size_t kPlayerRecordSize = 14836;
inline constexpr const char* kPlayerFile = "PLAYER.DAT";
inline constexpr int kMaxRealms = 256;  // player numbers are one byte
inline constexpr int kUnitKinds = 5;
inline constexpr int kGiftSlots = 25;
inline constexpr int kCastleParts = 22;
inline constexpr int kTreatyTypes = 10;
inline constexpr int kTreatySlotsStored = 5;
inline constexpr int kEnchantmentSlots = 25;
inline constexpr std::int16_t kNone = -1;

struct PlayerRecord {
    std::string user_name;  // the caller's name as the BBS gives it: first, blank, last
    std::string god_name;
    std::int16_t deity = 0;  // 1..23; 0 = none
    std::string realm_name;
    std::int32_t people = 0;
    std::array<std::int32_t, kUnitKinds> units{};
    std::array<std::int16_t, kUnitKinds> unit_attack_bonus{};
    std::array<std::int16_t, kUnitKinds> unit_defence_bonus{};
    double army_size = 0;
    std::int32_t mana = 0;
    std::int32_t gold = 0;
    std::int32_t land = 0;
    double power = 0;
    std::int32_t food = 0;
    std::int16_t support = 0;
    double defence_rating = 0;
    double offence_rating = 0;
    std::int32_t extra_armour = 0;
    std::int32_t extra_weapons = 0;
    std::int16_t turns_left = 0;
    std::int16_t days_inactive = 0;
    std::uint8_t visited_today = 0;
    std::int32_t life = 0;
    std::int32_t max_life = 0;
    std::array<std::uint8_t, kGiftSlots> gift_owned{};
    std::array<std::int16_t, kGiftSlots> gift_hp{};
    std::array<std::uint8_t, kCastleParts> castle_owned{};
    std::array<std::int16_t, kCastleParts> castle_hp{};
    std::string title;  // "God" or "Goddess"
    std::int16_t alignment = 0;
    std::int16_t farming_rate = 0;
    std::int16_t mining_rate = 0;
    std::int16_t preaching_rate = 0;
    std::int16_t casting_rate = 0;
    std::int16_t casting_defence_rate = 0;
    std::int16_t armour_division = 0;
    std::int16_t weapon_division = 0;
    std::int16_t covert_rate = 0;
    std::int16_t covert_defence_rate = 0;
    std::int16_t gold_division = 0;
    std::int16_t land_value_rate = 0;
    double casting_investment = 0;
    double casting_defence_investment = 0;
    double farming_investment = 0;
    double mining_investment = 0;
    double preaching_investment = 0;
    double land_value_investment = 0;
    double covert_investment = 0;
    double covert_defence_investment = 0;
    std::int16_t gift_countdown = 0;
    std::uint8_t auto_pay = 0;
    // [treaty type][slot]: a partner's player number, or -1.
    std::array<std::array<std::int16_t, kTreatySlotsStored>, kTreatyTypes> treaty_partner{};
    std::array<std::string, kEnchantmentSlots> enchantment_name{};
    std::array<std::int16_t, kEnchantmentSlots> enchantment_turns{};
    std::array<std::string, kEnchantmentSlots> enchantment_detail{};
    std::int16_t siege_index = kNone;  // the siege this realm attacks in (its leader's number)
    std::int16_t besieged_by = kNone;  // the siege laid against this realm
    std::int16_t land_bought_this_turn = 0;
    std::int16_t spells_cast_today = 0;
    std::int16_t fights_today = 0;
    std::int32_t protection_counter = 0;  // negative: turns of protection left
    std::uint8_t dueled_today = 0;
    std::string weapon_name;
    std::string armour_name;
    std::int32_t weapon_strength = 0;
    std::int32_t armour_strength = 0;
    std::int16_t upset_turns = 0;
};

const RecordLayout<PlayerRecord>& player_record_layout();

// Replaces negative quantities by 0; links and counters whose negative values mean something
// (protection, treaty partners, siege links) are left alone.
void clamp_record(PlayerRecord& record);

// Free: both names empty; the slot may be reused by a new realm.
bool is_free(const PlayerRecord& record);

}  // namespace vorth
