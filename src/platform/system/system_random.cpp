/*
 * Seeds the generator from two joined device draws.
 */
#include "platform/system/system_random.h"

#include <random>

namespace mj {
namespace {

uint64_t DrawSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

// The seed member is declared first, so it is set before the generator reads it.
SystemRandom::SystemRandom() : seed(DrawSeed()), generator(seed) {}

}  // namespace mj
