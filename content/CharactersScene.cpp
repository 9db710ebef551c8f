#include "content/CharactersScene.h"

#include <functional>
#include <memory>

#include <unordered_map>
#include "content/Characters.h"
#include "content/Effects.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/ScratchSurface.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"

#include "content/PlaceholderArt.h"
#include "engine/effects/Drawers.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/ParticleCall.h"

namespace Content {

namespace {

using Veko::Animation::AnimationSkeletonController;

// Plays a character's base animations in turn: each one-shot returns to idle, then the next one starts.
class AnimationCycler : public Engine::Component {
public:
    size_t offset = 0;  // where in the list this character starts, so the two differ

protected:
    void Start() override {
        controller_ = GetComponent<AnimationSkeletonController>();
        if (!controller_) return;
        controller_->InitValue();
        StartRoutine(Cycle(this));
    }

private:
    static Engine::Routine Cycle(Engine::Ref<AnimationCycler> self) {
        const std::vector<std::string> shows = {"happy", "walk", "tap", "dance", "sad"};
        for (size_t i = self->offset;; ++i) {
            if (!self || !self->controller_) co_return;
            self->controller_->PlayAnimation({"idle", {}}, true);
            co_await Engine::Seconds(1.5);
            if (!self || !self->controller_) co_return;
            const std::string& name = shows[i % shows.size()];
            const bool loops = name == "walk" || name == "dance";
            // A loop shows for a while; a one-shot until it completes. The predicate is a named local:
            // GCC 12 destroys a capturing lambda temporary twice when it is made inside a co_await.
            auto done = std::make_shared<bool>(false);
            self->controller_->PlayAnimation({name, {}}, loops, false, [done] { *done = true; });
            const double until = Engine::Time::TimeSinceStart() + (loops ? 2.5 : 1e9);
            std::function<bool()> finished = [done, until] {
                return *done || Engine::Time::TimeSinceStart() >= until;
            };
            co_await Engine::Until(std::move(finished));
        }
    }
    Engine::Ref<AnimationSkeletonController> controller_;
};

// The demo's touch: a press bursts a success effect where it lands (at a character's chest when it lands
// on a character), except on the scratch card, where the finger rubs the steam off instead. A card
// wiped clean steams up again a moment later, so it can be rubbed once more.
class DemoTouch : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Node>> characters;  // each with a "Chest" child
    Engine::Ref<Engine::ScratchSurface> card;
    float characterRadius = 1.6f;  // world units around the chest that count as the character
    float steamAgainSeconds = 1.5f;

protected:
    void Awake() override { spot_ = Engine::Node::Create("TapSpot", GetNode()); }
    void Update() override {
        if (card && card->Progress() >= 0.97f) {
            steamWait_ += Engine::Time::DeltaTime();
            if (steamWait_ >= steamAgainSeconds) card->Clear();
        } else {
            steamWait_ = 0;
        }
        if (!Engine::Input::TouchBeganThisFrame()) return;
        const Engine::Vec3 at = Engine::Camera::ScreenToWorld(Engine::Input::PointerPosition());
        if (card && OnCard(at.xy())) return;
        Engine::Node* target = spot_.Get();
        for (const auto& who : characters) {
            Engine::Node* chest = who ? who->Find("Chest") : nullptr;
            if (chest && Engine::Vec2::Distance(chest->Position().xy(), at.xy()) <= characterRadius)
                target = chest;
        }
        if (target == spot_.Get()) spot_->SetPosition(at);
        ParticleCall::Instance()->CallObjectParicle(target);
    }

private:
    bool OnCard(Engine::Vec2 world) const {
        const Engine::ScratchMask* mask = card->Mask();
        const Engine::Vec2 m = card->ToMask(world);
        return mask && m.x >= 0 && m.y >= 0 && m.x < static_cast<float>(mask->Width()) &&
               m.y < static_cast<float>(mask->Height());
    }
    Engine::Ref<Engine::Node> spot_;
    float steamWait_ = 0;
};

Engine::Node* Character(const std::string& name, Engine::Vec3 at, size_t offset) {
    Engine::Node* node = Engine::Node::Create(name);
    node->SetPosition(at);
    node->SetLocalScale({1.3f, 1.3f, 1});
    auto* skeleton = node->AddComponent<Engine::WorldSkeleton>();
    skeleton->SetDataByName(name);
    skeleton->sorting = {"Character", 0};
    node->AddComponent<AnimationSkeletonController>();
    node->AddComponent<AnimationCycler>()->offset = offset;
    node->AddComponent<Engine::SkeletonDrawer>();
    return node;
}

void Build(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Engine::Node* rude = Character("Rude", {-2.4f, -3.5f, 0}, 0);
    Engine::Node* tobbin = Character("Tobbin", {2.4f, -3.5f, 0}, 2);
    tobbin->GetComponent<AnimationSkeletonController>()->InitValue();
    tobbin->GetComponent<Engine::WorldSkeleton>()->GetSkeleton()->SetSkin("dirty");

    MakeParticleCall({0, 4, 0});

    auto* touch = Engine::Node::Create("Touch")->AddComponent<DemoTouch>();
    // Bursts show at the characters' chests rather than at their feet.
    for (Engine::Node* who : {rude, tobbin}) {
        Engine::Node::Create("Chest", who)->SetLocalPosition({0, 1.6f, 0});
        touch->characters.push_back(who);
    }

    // A steamed-up card at the top, wiped by the finger.
    Engine::Node* card = Engine::Node::Create("ScratchCard");
    card->SetPosition({0, 3.3f, 0});
    auto* surface = card->AddComponent<Engine::ScratchSurface>();
    surface->picture = "Props/steam_card";
    surface->color = Engine::Color::Hex(0xDDE8F0);
    surface->Initialize({4.4f, 2.2f}, 256, 128);
    surface->brushRadius = 0.35f;
    surface->SetInput(true);
    touch->card = surface;
    auto* drawer = card->AddComponent<Engine::ScratchDrawer>();
    drawer->sortingLayerName = "Effect";
}

}  // namespace

void RegisterCharactersScene(Engine::World& world) {
    RegisterCharacters();
    world.RegisterScene(kCharactersScene, Build);
}

}  // namespace Content
