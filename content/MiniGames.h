// The mini-games of the game scene: for each, how its panel template is built, which controller class
// opens, and its play script. A mini-game registered nowhere opens its placeholder panel, whose script
// taps quit. Also the opening a child would make: through the intro and the menu, a tap on the card.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/autoplay/Player.h"
#include "game/shell/GameTypes.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/MiniGamePanel.h"

namespace Engine {
class Node;
}

namespace Content {

// Builds a mini-game's panel template under `holder` (the PanelHoldler node): inactive, with its
// blockImg, quitBtn and loadData set. Returns the template's node.
using TemplateBuilder = std::function<Engine::Node*(Engine::Node* holder)>;

void RegisterMiniGameEntry(MiniGameName game, TemplateBuilder build, InGamePanel::PanelOpener open,
                           Autoplay::PlayScript play);
// Registers a mini-game whose controller class is `Controller`:
//   RegisterMiniGame<DiningGameManager>(MiniGameName::DiningMiniGame, BuildDiningPanel, PlayDining);
template <class Controller>
void RegisterMiniGame(MiniGameName game, TemplateBuilder build, Autoplay::PlayScript play) {
    RegisterMiniGameEntry(
        game, std::move(build), [](InGamePanel& flow) -> Panel* { return flow.GetPanel<Controller>(); },
        std::move(play));
}

// What every panel template ends with: over its phases a top layer with the quit button (picture
// `quitPicture`, in the top left corner) and the blocker above all; the data loader for `dataKey`. The
// template is left inactive.
void FinishPanelTemplate(MiniGamePanel* game, const std::string& quitPicture, const char* dataKey);

// The registered template builder of `game`, or an empty one (the placeholder is built instead).
const TemplateBuilder& MiniGameTemplate(MiniGameName game);
// Puts `game`'s placeholder back: its panel, the menu card opening it, its script (a test of the shell
// around a visit uses it in place of the real mini-game).
void UsePlaceholder(MiniGameName game);
// Registers the placeholders' scripts, then every real mini-game (called by RegisterAll).
void RegisterMiniGames();

// The command-line names: "bath", "laundry", "dining", "bedtime".
std::optional<MiniGameName> MiniGameByName(const std::string& name);
std::string MiniGameNames();  // "bath, laundry, dining, bedtime"
const char* CommandName(MiniGameName game);

// From launch: waits for the intro, taps play, waits for the menu, taps the mini-game's card, and waits
// until its panel is shown and reachable. False (with the reason) if a step did not come.
bool OpenMiniGame(Autoplay::Player& player, MiniGameName game);
// The live, shown panel of `game`, or nullptr.
MiniGamePanel* OpenPanel(Autoplay::Child& child, MiniGameName game);
// True when the menu is shown, its curtain gone and its cards can be touched.
bool MenuReachable(Autoplay::Child& child);
// The end of a won visit: waits for the sticker's overlay, or, when every sticker was already owned as
// the visit opened (none is left to hand out, so none shows), for the menu. False (with the reason) if
// neither came.
bool AwaitSticker(Autoplay::Player& player);
// True while the sticker's overlay is shown.
bool StickerShown(Autoplay::Child& child);

}  // namespace Content
