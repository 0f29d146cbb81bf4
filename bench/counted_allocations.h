#pragma once
// Every allocation of a benchmark program, counted. A program that links counted_allocations.cpp
// has global operator new replaced by one that counts; benchmarks that must not allocate read
// the count before and after what they measure.

#include <cstdint>

std::uint64_t AllocationsSoFar();
