#pragma once
// The run's pseudo-random generator: a permuted congruential generator (PCG32), seeded once.

#include <cstdint>

#include "saver_environment.h"

class TRandomGenerator final : public IRandom {
  public:
    explicit TRandomGenerator(uint64_t Seed);
    int32_t Random(int32_t N) override;

  private:
    uint32_t Next();
    uint64_t State_ = 0;
};
