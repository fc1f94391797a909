#pragma once
// The visit's one random source. Seeded once; draws happen in the game's order, so a test with a
// fixed seed replays a visit exactly.
#include <cstdint>
#include <random>

namespace vorth {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // A whole number from 0 to n - 1; 0 when n is 0 or less.
    std::int64_t below(std::int64_t n) {
        if (n <= 0) return 0;
        return static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(n));
    }
    // A whole number from 1 to n; 1 when n is 0 or less.
    std::int64_t one_to(std::int64_t n) { return n <= 0 ? 1 : below(n) + 1; }

private:
    std::mt19937_64 engine_;
};

}  // namespace vorth
