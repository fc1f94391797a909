#include "construction/land_purchase.h"

#include <algorithm>

#include "construction/construction_prices.h"
#include "core/input.h"
#include "core/number_text.h"
#include "core/exact_arithmetic.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {

std::string acres(std::int64_t n) { return long_commas(saturate<std::int32_t>(n)); }

void show_holdings(Visit& v, std::int32_t price, std::int64_t left) {
    const PlayerRecord& p = v.player;
    screen_header(v, "Buying Land");
    show_line(v);
    show_line(v, "`%You currently have:");
    show_line(v, "`8Land:  `7" + long_commas(p.land));
    show_line(v, "`8Mana:  `7" + long_commas(p.mana));
    show_line(v, "`8Money: `7" + long_commas(p.gold));
    show_line(v, "`8Each acre of land costs `7" + long_commas(price) + " `8in gold.");
    show_line(v, "`8Each acre of land costs `7" + acres(2 * std::int64_t{price}) + " `8in mana.");
    if (left >= 0) show_line(v, "`7NOTE:  You can buy up to `%" + acres(left) + " `7land per turn.");
    const std::int64_t by_gold = std::max<std::int64_t>(p.gold, 0) / price;
    const std::int64_t by_mana = std::max<std::int64_t>(p.mana, 0) / 2 / price;
    show_line(v, "`8You can afford `7" + acres(by_gold) + " `8land if using gold.");
    show_line(v, "`8You can afford `7" + acres(by_mana) + " `8land if using mana.");
}

// Pays from `store` when it holds enough; false (and nothing paid) when it does not.
bool pay(std::int32_t& store, std::int64_t cost) {
    if (cost > store) return false;
    store = saturate<std::int32_t>(store - cost);
    return true;
}

}  // namespace

void buy_land(Visit& v) {
    PlayerRecord& p = v.player;
    const std::int32_t price = land_price(p.land);
    const std::int64_t left = land_left_this_turn(v.settings.max_land_per_turn, p.land_bought_this_turn);
    show_holdings(v, price, left);
    show_text(v, "`7Enter land to buy:  `%");
    const std::int32_t amount = read_number(v, -1);
    if (amount == 0) return;
    show_line(v);
    const LandCost cost = land_cost(price, amount);
    if (!cost.valid) {
        show_line(v, "`%Invalid.");
    } else if (left >= 0 && amount > left) {
        show_line(v, "`7This would exceed your maximum buying limit for this turn.");
        show_line(v, "`7The most land you can buy is `%" + acres(left) + "`7.");
    } else {
        show_line(v, "`8This will cost `7" + acres(cost.gold) + " `8gold or `7" + acres(cost.mana) + " `8mana.");
        show_line(v, "`8Pay in `7M`8ana or `7G`8old or `7Q`8uit?");
        show_line(v);
        const int key = read_choice(v, "MGQ");
        if (key == 'Q') return;
        const bool paid = key == 'M' ? pay(p.mana, cost.mana) : pay(p.gold, cost.gold);
        if (!paid) {
            show_line(v, key == 'M' ? "`%You do not have enough mana to create this land."
                                    : "`%You do not have enough money to buy this land.");
        } else {
            p.land = saturate<std::int32_t>(std::int64_t{p.land} + amount);
            p.land_bought_this_turn = land_bought_after(p.land_bought_this_turn, amount);
            show_line(v);
            show_line(v, "`7You gain `%" + long_commas(amount) + " `7land.");
        }
    }
    more_prompt(v);
}

}  // namespace vorth
