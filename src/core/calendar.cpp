#include "core/calendar.h"

namespace vorth {

namespace {
constexpr const char* kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
}  // namespace

std::string weekday_name(int weekday) { return weekday >= 0 && weekday < 7 ? kWeekdays[weekday] : ""; }

std::string month_name(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }

std::string long_date(const CalendarDate& date) {
    return month_name(date.month) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

}  // namespace vorth
