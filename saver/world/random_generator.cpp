#include "random_generator.h"

namespace {
constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;
}  // namespace

TRandomGenerator::TRandomGenerator(uint64_t Seed) {
    Next();
    State_ += Seed;
    Next();
}

uint32_t TRandomGenerator::Next() {
    const uint64_t old = State_;
    State_ = old * Multiplier + Increment;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int32_t TRandomGenerator::Random(int32_t N) {
    if (N <= 0) {
        return 0;
    }
    // Multiply-and-shift with rejection of the few values that would favour some results.
    const auto range = static_cast<uint32_t>(N);
    const uint32_t threshold = (0u - range) % range;
    while (true) {
        const uint64_t product = uint64_t{Next()} * range;
        if (static_cast<uint32_t>(product) >= threshold) {
            return static_cast<int32_t>(product >> 32);
        }
    }
}
