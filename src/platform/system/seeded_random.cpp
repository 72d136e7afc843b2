/*
 * Advances a 64-bit state and scrambles the old one into 32 output bits.
 */
#include "platform/system/seeded_random.h"

#include <bit>

namespace mj {

// The increment must be odd for a full period: stream 54 gives 109.
SeededRandom::SeededRandom(uint64_t seed) : increment((STREAM << 1) | 1) {
    NextBits();
    state += seed;
    NextBits();
}

uint32_t SeededRandom::NextBits() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    int rotation = static_cast<int>(old >> 59);
    return std::rotr(xorShifted, rotation);
}

float SeededRandom::Value() {
    return UnitFromBits(NextBits() >> 8);
}

}  // namespace mj
