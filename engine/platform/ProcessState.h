// Process-wide state that tests reset between cases (the plain singletons live for the whole process in
// the game; a test run is many games in one process).
#pragma once

#include <functional>

namespace Engine {

class ProcessState {
public:
    // Registers a function that puts some process-wide state back to its start.
    static void OnReset(std::function<void()> reset);
    // Runs every registered reset, newest first, and forgets them.
    static void ResetAll();
};

}  // namespace Engine
