// The demo scene "dining-meal": the meal on its own, from the aprons on, under the dining's controller
// with its dishes loaded (no sink, no curtain).
#include "content/DiningMealScene.h"

#include <memory>

#include "content/Dining.h"
#include "content/DiningMealCharacters.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "content/PlaceholderArt.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "game/tutorial/TutorialSettings.h"

namespace Content {

using Engine::Color;
using Engine::Node;
using Layout::Fill;
using Layout::Show;

namespace {

// Starts the demo's meal on its first frame, as the dining does behind the curtain.
class MealDemo : public Engine::Component {
public:
    Engine::Ref<FoodFeedState> meal;

protected:
    void Start() override {
        if (meal) meal->OnInit();
    }
};

void BuildMealScene(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Veko::Tutorial::TutorialSettings::Preload();
    Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor = kPalette.ink;
    MakeParticleCall({0, 4, 0});
    Node* ui = Content::Layout::ReferenceCanvas("DiningMealDemo");
    // The dining's controller with its dishes already loaded: the meal reads them from it.
    Node* panel = Fill(ui, "DiningGameManager");
    auto* game = panel->AddComponent<DiningGameManager>();
    game->dataSO = MakeFoodData();
    Node* meal = Fill(panel, "Meal");
    game->foodFeedState = BuildDiningMeal(meal);
    panel->AddComponent<MealDemo>()->meal = game->foodFeedState;
    Node* block = Fill(panel, "BlockImg");
    Show(block, "", Color(0, 0, 0, 0), true);
    block->SetActive(false);
    game->blockImg = block;
}

}  // namespace

void RegisterDiningMealScene(Engine::World& world) {
    RegisterDiningMealCharacters();
    world.RegisterScene(kDiningMealScene, BuildMealScene);
}

}  // namespace Content
