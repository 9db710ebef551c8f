/*
 * Turns draws from the engine's generator into chances, weighted indexes and integers outside a
 * given set. The weighted pick receives its draw from the caller. The integer pick redraws until a
 * value is allowed, so it first proves that one is left.
 */
#include "game/framework/RandomMaster.h"

#include <algorithm>
#include <unordered_set>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Veko::Common {

bool RandomMaster::RandomRate(float rate) {
    return Draw() < rate;
}

int RandomMaster::RandomRate(const std::vector<float>& listRate) {
    return PickWeighted(listRate.data(), listRate.size(), Draw());
}

int RandomMaster::PickWeighted(const float* weights, size_t count, float draw) {
    float low = 0;
    for (size_t i = 0; i < count; ++i) {
        const float high = low + weights[i];
        // With weights 30 and 50, a draw of 30 fails 30 < 30 and gives index 1; a draw of 85
        // passes both bands and gives 2, the count. A zero weight is an empty band and is never
        // picked.
        if (low <= draw && draw < high) return static_cast<int>(i);
        low = high;
    }
    return static_cast<int>(count);
}

int RandomMaster::RandomRangeExcept(int start, int end, const std::vector<int>& excepts) {
    const std::unordered_set<int> excluded(excepts.begin(), excepts.end());
    bool anyLeft = false;
    if (end <= start) {
        anyLeft = excluded.count(start) == 0;
    } else {
        // Widened to 64 bits, since end - start can overflow int when start is negative.
        const int64_t span = static_cast<int64_t>(end) - start;
        int64_t excludedInRange = 0;
        for (int v : excluded) excludedInRange += (v >= start && v < end) ? 1 : 0;
        anyLeft = excludedInRange < span;
    }
    if (!anyLeft) {
        Engine::Log::Error(
            Engine::Format("RandomRangeExcept: every value of [{0}, {1}) is excepted", start, end));
        return start;
    }
    for (;;) {
        const int v = Engine::Random::Range(start, end);
        if (excluded.count(v) == 0) return v;
    }
}

}  // namespace Veko::Common
