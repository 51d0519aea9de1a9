/*
 * Draws random numbers from one shared 64-bit Mersenne Twister, built on first use with a fixed
 * seed until Seed replaces it; every draw advances it, so the order of calls shapes the results.
 */
#include "platform/core/Random.h"

namespace Platform {

namespace {
struct RandomState {
    std::mt19937_64 generator{0x5eed};
    uint64_t seed = 0x5eed;
};
RandomState& State() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().generator.seed(seed);
}
uint64_t Random::CurrentSeed() {
    return State().seed;
}
std::mt19937_64& Random::Generator() {
    return State().generator;
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // The distribution excludes its upper bound, so the bound moves one float up to let max itself
    // occur.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    return std::min(d(Generator()), max);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace Platform
