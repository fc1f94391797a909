#pragma once
// The visit's one random source. Seeded once; draws happen in the game's order, so a test with a
// fixed seed replays a visit exactly.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>
#include <vector>

namespace vorth {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // A whole number from 0 to n - 1; 0 when n is 0 or less.
    std::int64_t below(std::int64_t n) {
        if (scripted_) asked_.push_back(n);
        if (n <= 0) return 0;
        if (!script_.empty()) {
            const std::int64_t r = script_.front();
            script_.pop_front();
            return r < 0 ? 0 : (r >= n ? n - 1 : r);
        }
        return static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(n));
    }
    // A whole number from 1 to n; 1 when n is 0 or less.
    std::int64_t one_to(std::int64_t n) { return below(n) + 1; }

    // For tests: the next draws (of a range above 0) give these results, kept inside their ranges,
    // and from now on every range asked for is remembered, 0 and below included.
    void script(std::initializer_list<std::int64_t> results) {
        scripted_ = true;
        script_.insert(script_.end(), results.begin(), results.end());
    }
    const std::vector<std::int64_t>& ranges_asked() const { return asked_; }
    std::size_t scripted_left() const { return script_.size(); }

private:
    std::mt19937_64 engine_;
    bool scripted_ = false;
    std::deque<std::int64_t> script_;
    std::vector<std::int64_t> asked_;
};

}  // namespace vorth
