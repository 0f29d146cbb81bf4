#pragma once
// The run's pseudo-random generator: a permuted congruential generator (PCG32), seeded once.

#include <cstdint>

#include "saver_environment.h"

class TRandomGenerator final : public IRandom {
  public:
    explicit TRandomGenerator(std::uint64_t Seed);
    std::int32_t Random(std::int32_t N) override;

  private:
    std::uint32_t Next();
    std::uint64_t State_ = 0;
};
