/*
 * Steps a 64-bit state by multiply-and-add and turns the state from before each step into a 32-bit
 * output by permuting it; Random folds those outputs onto 0 .. N - 1 without favouring any result.
 */
#include "random_generator.h"

#include <cstdint>

namespace {
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
constexpr std::uint64_t Increment = 1442695040888963407ULL;
}  // namespace

// The seed goes in between two steps, so even seed 0 passes through a step before the first
// output.
TRandomGenerator::TRandomGenerator(std::uint64_t Seed) {
    Next();
    State_ += Seed;
    Next();
}

std::uint32_t TRandomGenerator::Next() {
    const std::uint64_t old = State_;
    State_ = old * Multiplier + Increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::int32_t TRandomGenerator::Random(std::int32_t N) {
    if (N <= 0) {
        return 0;
    }
    // Multiply-and-shift with rejection of the few values that would favour some results.
    const auto range = static_cast<std::uint32_t>(N);
    // 2^32 mod range, taken in unsigned 32-bit arithmetic: for range 3 it is 1, and a product
    // whose low word is below it is drawn again.
    const std::uint32_t threshold = (0u - range) % range;
    while (true) {
        const std::uint64_t product = std::uint64_t{Next()} * range;
        if (static_cast<std::uint32_t>(product) >= threshold) {
            return static_cast<std::int32_t>(product >> 32);
        }
    }
}
