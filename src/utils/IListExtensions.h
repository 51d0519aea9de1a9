#pragma once
#include <chrono>
#include <random>
#include <utility>

// In-place shuffle of any indexable list (size() and operator[]).
class IListExtensions {
public:
    // Fisher-Yates from the end: while n > 1, k in [0, n), n = n - 1, swap elements k and n.
    template <class List>
    static void Shuffle(List& list) {
        auto n = static_cast<long long>(list.size());
        while (n > 1) {
            std::uniform_int_distribution<long long> pick(0, n - 1);
            const long long k = pick(Rng());
            --n;
            using std::swap;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }
    // One process-wide generator, seeded from the clock on first use (apart from the platform's
    // seeded generator: shuffles do not replay with --seed).
    static std::mt19937& Rng() {
        static std::mt19937 rng(
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return rng;
    }
};
