// The one shared, seedable random generator. Game code draws from it so a seed replays a run exactly.
// The mapping from raw bits to ranges is our own, so a seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
    // 64 raw bits.
    static uint64_t Next();
};

}  // namespace Engine
