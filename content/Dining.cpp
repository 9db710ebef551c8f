/*
 * Assembles the dining visit as one panel with two full-size phases, the sink and then the meal,
 * whose states the manager holds, and registers that panel with its dish catalogue, skeletons and
 * play script.
 */
#include "content/Dining.h"

#include "content/Layout.h"
#include "content/MiniGames.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/dining/DiningGameManager.h"

namespace Content {

using Engine::Color;
using Engine::Node;
using Layout::Fill;
using Layout::Show;

Node* BuildDiningPanel(Node* holder) {
    Node* n = Fill(holder, "DiningGameManager");
    auto* game = n->AddComponent<DiningGameManager>();

    Node* sink = Fill(n, "Sink");
    game->washState = BuildDiningSink(sink);

    // The meal's node: its phase and its room plug in here.
    Node* meal = Fill(n, "Meal");
    game->foodFeedState = BuildDiningMeal(meal);
    // Both phases fill the same panel, so the meal starts inactive and stays out of the way of the
    // hand-washing.
    meal->SetActive(false);

    FinishPanelTemplate(game, "Dining/quit", kDiningKey);
    return n;
}

void RegisterDining() {
    // The panel template is finished with this same key, so the two uses must stay in step for the
    // catalogue to be found.
    Engine::AssetLoader::Register(kDiningKey, [] { return MakeFoodData(); });
    RegisterDiningCharacters();
    RegisterMiniGame<DiningGameManager>(MiniGameName::DiningMiniGame, BuildDiningPanel, PlayDining);
}

}  // namespace Content
