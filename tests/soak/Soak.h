// The soak: the whole game from launch under random gestures (taps on what takes touches and anywhere,
// drags, scrubs, holds, long idles, trips to the background, network drops), for a number of simulated
// minutes, reproducible by its seed. It watches for what a long play would show: an error line, a screen
// stuck (curtain, reward overlay, spotlight, loading) or two screens at once, node, tween or routine
// counts that grow on the idle menu, a "level_start" without exactly one "level_end", and a data file
// that does not load with every sticker awarded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

struct SoakReport {
    uint64_t seed = 0;
    double simulatedMinutes = 0;
    int gestures = 0;
    int visits = 0;     // "level_start" events seen
    int stickers = 0;   // stickers awarded during the run
    int idleStays = 0;  // stays on the idle menu whose node, tween and routine counts were compared
    std::vector<std::string> findings;  // each with the simulated time it was seen at
};

// Runs one soak in a fresh headless world and data directory. The process-wide state is reset before and
// after, so soaks may run one after another in one process.
SoakReport RunSoak(uint64_t seed, double minutes);

}  // namespace Testing
