// Random choice on the engine's shared, seedable generator: an element of a list, a percentage
// chance, a weighted pick, and an integer range with exceptions. Rates and weights are percentages.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/platform/Random.h"

namespace Veko::Common {

class RandomMaster {
public:
    // A uniformly chosen element; the default value for an empty list.
    template <class T>
    static T RandomInList(const std::vector<T>& listRandom) {
        if (listRandom.empty()) return T{};
        return listRandom[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(listRandom.size())))];
    }
    template <class T, size_t N>
    static T RandomInList(const std::array<T, N>& listRandom) {
        static_assert(N > 0, "an array to choose from must not be empty");
        return listRandom[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(N)))];
    }

    // True when a draw in [0, 100] falls below `rate` (percent).
    static bool RandomRate(float rate);
    // The index i whose running sum of weights c(i) <= r < c(i+1) for a draw r in [0, 100]; the number
    // of weights when they add up to r or less.
    static int RandomRate(const std::vector<float>& listRate);
    template <size_t N>
    static int RandomRate(const std::array<float, N>& listRate) {
        return PickWeighted(listRate.data(), N, Draw());
    }

    // A uniform integer in [start, end) that is not in `excepts`. When every value is excepted (or the
    // range is empty and `start` is excepted), logs an error and returns `start` rather than spin.
    static int RandomRangeExcept(int start, int end, const std::vector<int>& excepts);

    // The weighted pick for a given draw; exposed so its boundaries can be checked exactly.
    static int PickWeighted(const float* weights, size_t count, float draw);

private:
    static float Draw() { return Engine::Random::Range(0.0f, 100.0f); }
};

}  // namespace Veko::Common
