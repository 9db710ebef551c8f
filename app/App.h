// The executable's body: wires a backend (window or headless) to a world and runs the main loop.
#pragma once

#include "app/Options.h"

namespace App {

// Runs the game with `options`; returns the process exit code.
int Run(const Options& options);

// The part of a `width` x `height` pixel output the game draws in (pixels, origin top-left): all of it
// from 4:3 to 21:9; a squarer or portrait output shows the game at 4:3 (a wider one at 21:9), as large
// as fits and centred, with bars filling the rest. The game is never cut and never turned.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};
Viewport GameViewport(int width, int height);

}  // namespace App
