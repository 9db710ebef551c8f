/*
 * Draws every number from one static generator, so all the draw methods advance the same sequence
 * and the order of calls decides what each gets. Until Seed is called it runs from a fixed seed,
 * so unseeded runs repeat too.
 */
#include "engine/platform/Random.h"

namespace Engine {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and well distributed.
struct Generator {
    uint64_t s[4];
    uint64_t seed = 0;

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void Reseed(uint64_t value) {
        seed = value;
        uint64_t x = value;
        // SplitMix advances x through its reference, so the four words differ. Even seed 0
        // therefore avoids the all-zero state, from which Next would return only zeros.
        for (uint64_t& word : s) word = SplitMix(x);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
    Generator() { Reseed(0x5EED); }
};
Generator& Gen() {
    static Generator generator;
    return generator;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().Reseed(seed);
}
uint64_t Random::CurrentSeed() {
    return Gen().seed;
}
uint64_t Random::Next() {
    return Gen().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range takes no draw, so the sequence does not move.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, because the span of two ints may not fit an int. Range(-2, 3)
    // has span 5; a draw of 13 leaves 3 and returns 1.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Gen().Next() % span));
}

float Random::Value() {
    // 24 bits give every float step in [0, 1] equal weight, 1 included.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace Engine
