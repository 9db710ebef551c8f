/*
 * Holds the registered resets in one static list, which ResetAll empties as it runs them.
 */
#include "engine/platform/ProcessState.h"

#include <vector>

namespace Engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void ProcessState::OnReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void ProcessState::ResetAll() {
    // Moved out first, so a reset that registers again joins the fresh list and not the one being
    // walked.
    auto resets = std::move(Resets());
    Resets().clear();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace Engine
