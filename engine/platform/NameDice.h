// NameDice: a small repeatable stream of numbers seeded from a name (FNV-1a of it, then xorshift), for
// things that must come out the same for the same name on every run: placeholder and designed sounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Engine {

// FNV-1a: a stable number per name.
inline uint64_t NameHash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct NameDice {
    uint64_t state;  // never 0
    // A number in [0, 1).
    double Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    int Pick(int count) { return std::min(count - 1, static_cast<int>(Next() * count)); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }
    double Signed() { return 2 * Next() - 1; }
};

}  // namespace Engine
