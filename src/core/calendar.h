#pragma once
// The names of days and months the game writes into its files and screens.
#include <string>

#include "platform/clock.h"

namespace vorth {

std::string weekday_name(int weekday);  // 0 = Sunday; empty when out of range
std::string month_name(int month);      // 1 = January
// "March 5, 1996"
std::string long_date(const CalendarDate& date);

}  // namespace vorth
