// The executable's body: wires a backend (window or headless) to a world and runs the main loop.
#pragma once

#include "app/Options.h"

namespace App {

// Runs the game with `options`; returns the process exit code.
int Run(const Options& options);

}  // namespace App
