#pragma once
// Uniform random values from 0 to 1 with both ends possible. Each value is
// made from 24 random bits u as u / (2^24 - 1): every step is exact in a
// float, so 0 and 1 both occur and the values are evenly spaced.
#include <cstdint>

namespace mj {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual float Value() = 0;
};

inline constexpr uint32_t UNIT_BITS_MAX = (1u << 24) - 1;

// Maps the low 24 bits of bits onto [0, 1]; 0 gives 0 and UNIT_BITS_MAX gives 1.
constexpr float UnitFromBits(uint32_t bits) {
    return static_cast<float>(bits & UNIT_BITS_MAX) / static_cast<float>(UNIT_BITS_MAX);
}

}  // namespace mj
