#pragma once
// A random source that repeats exactly for the same seed on every machine.
// The generator is PCG32 (XSH-RR output, 64-bit state, multiplier
// 6364136223846793005), seeded the standard way with the seed as initial
// state and stream 54. Value() uses the top 24 bits of each 32-bit output.
#include <cstdint>

#include "platform/system/random_source.h"

namespace mj {

class SeededRandom : public RandomSource {
  public:
    static constexpr uint64_t STREAM = 54;

    explicit SeededRandom(uint64_t seed);

    float Value() override;

    // The generator's next raw 32-bit output.
    uint32_t NextBits();

  private:
    uint64_t state = 0;
    uint64_t increment;
};

}  // namespace mj
