/*
 * Writes numbered screenshots of a run, records why it failed, and keeps one script slot per
 * mini-game. Shot reports trouble through Fail, so a picture that cannot be written both sets the
 * failure text and gives the script a false to return.
 */
#include "game/autoplay/Player.h"

#include <array>
#include <cstdio>
#include <system_error>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Presentation.h"

namespace Autoplay {

bool Player::Shot(const std::string& name) {
    // Noted before any writing, so the list size is already this shot's number: a first shot
    // "open" becomes "01-open.png". A shot that fails to be written keeps its number.
    shots_.push_back(name);
    if (shotsDir_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(shotsDir_, ec);
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", shots_.size());
    const std::filesystem::path path = shotsDir_ / (std::string(number) + "-" + name + ".png");
    auto target = Engine::RenderTarget::Offscreen(Engine::Screen::Width(), Engine::Screen::Height());
    if (!target) return Fail("no offscreen target for the shot " + name);
    Engine::Presentation::Of(world_).RenderStill(*target);
    if (!target->SavePng(path.string())) return Fail("could not write " + path.string());
    char at[32];
    std::snprintf(at, sizeof at, " at %.1f s", world_.Clock().time);
    Engine::Log::Info("Shot written: " + path.string() + at);  // game time from launch
    return true;
}

bool Player::Fail(const std::string& why) {
    failure_ = why;
    // A run stopped at its time limit did not fail; it ended.
    if (input_.Halted())
        Engine::Log::Info("Autoplay stopped: " + why);
    else
        Engine::Log::Error("Autoplay: " + why);
    return false;
}

namespace {
// A function-local static is built on first use, so a script may be registered from another file's
// static initialiser.
std::array<PlayScript, kMiniGameCount>& Scripts() {
    static std::array<PlayScript, kMiniGameCount> scripts;
    return scripts;
}
}  // namespace

void PlayScripts::Register(MiniGameName game, PlayScript script) {
    const int i = static_cast<int>(game);
    if (i >= 0 && i < kMiniGameCount) Scripts()[static_cast<size_t>(i)] = std::move(script);
}

// An unregistered or out-of-range game gives an empty function, which must be tested before it is
// called.
const PlayScript& PlayScripts::Of(MiniGameName game) {
    static const PlayScript none;
    const int i = static_cast<int>(game);
    return i >= 0 && i < kMiniGameCount ? Scripts()[static_cast<size_t>(i)] : none;
}

}  // namespace Autoplay
