#include "content/Content.h"

#include "content/CharactersScene.h"

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "game/framework/DDOL.h"

namespace Content {

namespace {
// Brings the persistent host up and says the game is running; the shell's start-up replaces this.
class Boot : public Engine::Component {
protected:
    void Start() override {
        Engine::Application::SetTargetFrameRate(60);
        Veko::Common::DDOL::Instance()->Preload();
        Engine::Log::Info("Rude & Tobbin: started");
    }
};

void BuildFirstScene(Engine::Scene&) {
    Engine::Node* root = Engine::Node::Create("Game");
    root->AddComponent<Boot>();
}
}  // namespace

void RegisterAll(Engine::World& world) {
    world.RegisterScene(kFirstScene, BuildFirstScene);
    RegisterCharactersScene(world);
}

}  // namespace Content
