// Player: what a play script gets: the child who plays, the world, and the shots it names. PlayScripts
// holds each mini-game's script, registered with the mini-game; its e2e test and the app's --autoplay
// run the same one.
//
//   bool PlayLaundry(Autoplay::Player& p) {
//       p.Shot("open");
//       if (!p.child().Tap("QuitButton")) return p.Fail("no quit button");
//       return p.child().WaitUntil([] { return MenuShown(); });
//   }
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"
#include "game/shell/GameTypes.h"

namespace Autoplay {

class Player {
public:
    // With an empty `shotsDir` a shot is only noted, not written.
    Player(Engine::World& world, InputDriver& input, Child& child, std::filesystem::path shotsDir = {})
        : world_(world), input_(input), child_(child), shotsDir_(std::move(shotsDir)) {}

    Child& child() { return child_; }
    InputDriver& input() { return input_; }
    Engine::World& world() { return world_; }

    // Notes a moment worth a picture; with a shots folder, writes "<folder>/NN-<name>.png" of the screen
    // as it is now (NN counts from 01). False if the picture could not be written.
    bool Shot(const std::string& name);
    const std::vector<std::string>& Shots() const { return shots_; }

    // Logs why the script cannot go on (as an error, unless the run was halted) and returns false, for
    // `return p.Fail("...")`.
    bool Fail(const std::string& why);
    const std::string& Failure() const { return failure_; }

private:
    Engine::World& world_;
    InputDriver& input_;
    Child& child_;
    std::filesystem::path shotsDir_;
    std::vector<std::string> shots_;
    std::string failure_;
};

// Plays the open visit of a mini-game like a child; true once it has left the visit.
using PlayScript = std::function<bool(Player&)>;

// The play scripts by mini-game. Process-wide; registered when the content is registered.
class PlayScripts {
public:
    static void Register(MiniGameName game, PlayScript script);
    // The script registered for `game`, or an empty one.
    static const PlayScript& Of(MiniGameName game);
};

}  // namespace Autoplay
