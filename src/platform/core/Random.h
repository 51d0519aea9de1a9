#pragma once
#include <cstdint>
#include <random>

namespace Platform {

// The platform's one random generator. Seeded once per run (--seed N, otherwise from the clock),
// so a headless run with a seed and an input script repeats exactly.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform in [min, max] (both inclusive), like a designer expects of a float range.
    static float Range(float min, float max);
    // Uniform in [min, max) for integers; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
    static std::mt19937_64& Generator();
};

}  // namespace Platform
