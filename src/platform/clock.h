#pragma once
// The one clock of a visit. Game code asks it for the date wherever it needs "today", and the
// door asks it for the time that drives the time limit and the idle timeout; a test fixes both.
#include <cstdint>

namespace vorth {

struct CalendarDate {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 4;  // 0 = Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarDate today() const = 0;
    // Milliseconds on a clock that never goes backwards; only differences mean anything.
    virtual std::int64_t monotonic_ms() const = 0;
    // Seconds since the epoch, for seeding the random source.
    virtual std::int64_t epoch_seconds() const = 0;
};

class SystemClock final : public Clock {
public:
    CalendarDate today() const override;
    std::int64_t monotonic_ms() const override;
    std::int64_t epoch_seconds() const override;
};

// A clock that stands still unless a test moves it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(CalendarDate date, std::int64_t epoch = 0) : date_(date), epoch_(epoch) {}
    CalendarDate today() const override { return date_; }
    std::int64_t monotonic_ms() const override { return ms_; }
    std::int64_t epoch_seconds() const override { return epoch_ + ms_ / 1000; }
    void set_date(CalendarDate date) { date_ = date; }
    void advance_ms(std::int64_t ms) { ms_ += ms; }

private:
    CalendarDate date_;
    std::int64_t epoch_;
    std::int64_t ms_ = 0;
};

}  // namespace vorth
