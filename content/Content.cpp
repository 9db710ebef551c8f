#include "content/Content.h"

#include "content/Audio.h"
#include "content/Bath.h"
#include "content/BathRudePhase.h"
#include "content/BathTobbin.h"
#include "content/BathTobbinPhase.h"
#include "content/BedtimeBedroom.h"
#include "content/CharactersScene.h"
#include "content/DiningMealScene.h"
#include "content/DragScene.h"
#include "content/Gallery.h"
#include "content/PlaceholderArt.h"
#include "content/Shell.h"
#include "content/TutorialCanvas.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/advertising/AdsManager.h"
#include "game/analytics/GAManager.h"
#include "game/shell/FirstSceneInit.h"
#include "game/toolkit/TweenPresets.h"

namespace Content {

namespace {
void BuildFirstScene(Engine::Scene&) {
    Engine::Node* root = Engine::Node::Create("FirstSceneInit");
    auto* init = root->AddComponent<Veko::Common::FirstSceneInit>();
    init->nextScene = kLoadingScene;
    init->onSetup.Add([] { Engine::Log::Info("Rude & Tobbin: started"); });
    // The advertising host, preloaded at start-up under a node of its own that lives for the whole run.
    Engine::Node::Create("Bootstrap")->AddComponent<Bootstrap>();
}

void RegisterAssets() {
    Engine::Resources::Register(Veko::Common::TweenPresets::AssetName,
                                [] { return std::make_shared<Veko::Common::TweenPresets>(); });
    Engine::Resources::Register(GAManager::AssetName, [] {
        auto settings = std::make_shared<GAManager>();
        settings->debug = true;
        settings->sendTracking = true;
        return settings;
    });
}
}  // namespace

void RegisterAll(Engine::World& world) {
    // Skeletons and effects of every scene draw real art by name when the assets have it, else the
    // painted placeholders of one palette.
    Engine::SetPictureLookup(ScenePicture);
    RegisterAssets();
    RegisterAudioAssets();
    RegisterTutorialAssets();
    world.RegisterScene(kFirstScene, BuildFirstScene);
    RegisterGallery(world);
    RegisterSoundsScene(world);
    RegisterCharactersScene(world);
    RegisterDragScene(world);
    RegisterBedroomScene(world);
    RegisterDiningMealScene(world);
    RegisterShell(world);
    RegisterBathScenes(world);
    RegisterBathTobbinScene(world);
    RegisterTobbinBathScene(world);
    RegisterRudeBathScene(world);
}

}  // namespace Content
