#pragma once
// Main menu key 4: investing gold and mana into the funds behind the eight production rates, and
// the mining divisions. The turn runs the same menu in its automatic mode while Auto-Pay is on.
#include <cstdint>
#include <string_view>

namespace vorth {

struct Visit;

enum class DistributionMode { Interactive, Automatic };

void resource_distribution(Visit& v, DistributionMode mode);

// The investment dialogue for one rate: asks for gold and mana, pays them into `fund` and returns
// the rate the new fund gives. `name` is the rate's short name; "cast" counts mana in full.
std::int16_t invest_in_rate(Visit& v, std::string_view name, std::int16_t rate, double figure, double& fund);

}  // namespace vorth
