#pragma once
// A random source seeded by the operating system: a new sequence every run.
#include <cstdint>

#include "platform/system/seeded_random.h"

namespace mj {

class SystemRandom : public RandomSource {
  public:
    SystemRandom();
    float Value() override { return generator.Value(); }

    // The seed drawn for this run, for logging so a run can be repeated.
    uint64_t Seed() const { return seed; }

  private:
    uint64_t seed;
    SeededRandom generator;
};

}  // namespace mj
