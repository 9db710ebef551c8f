// A bedroom under a stand-in for the bedtime's controller, for the bedroom's and the tidy-up's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/BedtimeBedroom.h"
#include "content/Content.h"
#include "content/Effects.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/bedtime/MainSleepState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialSettings.h"
#include "tests/support/TestWorld.h"

namespace BedroomTesting {

using Engine::Node;
using Engine::Vec3;
using Veko::Tutorial::TutorialManager;

// Stands in for the controller: records what the bedroom asks of it; its quit ends the visit as the
// panel's does (every routine of the subtree stopped, its motions killed, the blocker up, guarded
// callbacks dropped).
class FakeController : public Engine::Component, public SleepBedroomController {
public:
    Engine::Ref<Node> block;
    std::vector<std::string> steps;
    std::vector<std::string> progresses;
    int finishes = 0;
    bool quit = false;

    Engine::Ref<MainSleepState> bedroom;
    int afterQuit = 0;  // calls from the bedroom once the visit was over: each one is a fault

    void CallBlockImg(bool isOpen) override {
        afterQuit += quit;
        if (!quit && block) block->SetActive(isOpen);
    }
    void SetLastStep(const std::string& step) override {
        afterQuit += quit;
        steps.push_back(step);
    }
    void SetProgress(const std::string& progress) override {
        afterQuit += quit;
        progresses.push_back(progress);
    }
    Engine::Action<> WhileVisiting(Engine::Action<> action) override {
        afterQuit += quit;
        Engine::Ref<FakeController> self = this;
        return [self, action] {
            if (self && !self->quit) action();
        };
    }
    void FinishSleep() override {
        afterQuit += quit;
        if (!quit) ++finishes;
    }
    void Quit() {
        quit = true;
        block->SetActive(true);
        for (Engine::Component* c : GetNode()->GetComponentsInChildren<Engine::Component>(true))
            c->StopAllRoutines();
        Engine::Tweens::KillInSubtree(GetNode());
        TutorialManager::Instance()->Stop();
    }
    int Count(const std::string& step) const {
        return static_cast<int>(std::count(steps.begin(), steps.end(), step));
    }
};

inline constexpr const char* kFixtureScene = "bedroom-fixture";

class BedroomFixture : public Testing::TestWorld {
public:
    BedroomFixture() {
        Content::RegisterAll(world());
        world().RegisterScene(kFixtureScene, [](Engine::Scene&) {
            Engine::BuildScope build;
            Veko::Tutorial::TutorialSettings::Preload();
            Node::Create("Main Camera")->AddComponent<Engine::Camera>();
            Content::MakeParticleCall({0, 4, 0});
            Node* ui = Node::Create("Fixture");
            ui->AddComponent<Engine::CanvasScaler>()->referenceResolution = {2208, 1242};
            ui->AddComponent<Engine::Canvas>();
            auto* fake = ui->AddComponent<FakeController>();
            // Hidden until the hand-off, as under the bedtime's panel.
            fake->bedroom = Content::BuildBedroom(ui);
            fake->bedroom->GetNode()->SetActive(false);
            Node* block = Node::Create("Block", ui);
            Engine::RectTransform::Ensure(block)->Stretch();
            block->AddComponent<Engine::Image>()->color = Engine::Color(0, 0, 0, 0);
            block->SetActive(false);
            fake->block = block;
        });
        world().LoadScene(kFixtureScene);
        RunFrames(2);
        fake = world().FindObjectOfType<FakeController>();
        bedroom = fake->bedroom.Get();
    }

    void Run(double seconds) { RunFor(seconds); }
    Autoplay::Child& Kid() { return child(); }

    // The hand-off: the bedroom shown and started in one call.
    void Open() {
        bedroom->GetNode()->SetActive(true);
        bedroom->OnInit();
        Step();
    }
    const BedMoveHolder& Entry(CharacterEnum who) const {
        return *std::find_if(bedroom->bedMoveHolder.begin(), bedroom->bedMoveHolder.end(),
                             [who](const BedMoveHolder& h) { return h.CharacterName == who; });
    }
    static std::string BedOf(CharacterEnum who) {
        return who == CharacterEnum::Tobbin ? "TobbinBed" : "RudeBed";
    }
    bool InBed(CharacterEnum who) const {
        const BedMoveHolder& h = Entry(who);
        return h.SleepCharacter->GetNode()->GetParent() == h.BedItems->CharacterHolder();
    }
    bool BothInBed() const { return InBed(CharacterEnum::Tobbin) && InBed(CharacterEnum::Rude); }
    // Runs frame by frame until `done` holds (false after `seconds`).
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() > end) return false;
            Step();
        }
        return true;
    }
    // Both beds tapped, both characters landed.
    void ToBed() {
        ASSERT_TRUE(child().Tap("TobbinBed"));
        ASSERT_TRUE(child().Tap("RudeBed"));
        ASSERT_TRUE(RunUntil([this] { return BothInBed(); }));
    }
    SleepCleanState* Scene(size_t i) const { return bedroom->cleanStates[i].Get(); }
    // Follows the hand through the scene now shown until it hands over.
    void Tidy(size_t i) {
        ASSERT_TRUE(RunUntil([this, i] { return Scene(i)->GetNode()->ActiveInHierarchy(); }));
        for (int toy = 0; toy < 8 && !Scene(i)->objectCleans.empty(); ++toy) {
            ASSERT_TRUE(child().FollowHint()) << child().LastHint();
            RunFor(0.6);
        }
        ASSERT_TRUE(Scene(i)->objectCleans.empty());
    }
    // Whether the hand comes to `at` within half a second.
    bool HintAt(Vec3 at) {
        return RunUntil(
            [at] {
                const auto* shown = TutorialManager::Instance()->Showing();
                return shown != nullptr && Vec3::Distance(shown->pos, at) < 1e-3f;
            },
            0.5);
    }
    void Reload() {
        world().LoadScene(kFixtureScene);
        RunFrames(2);
        fake = world().FindObjectOfType<FakeController>();
        bedroom = fake->bedroom.Get();
    }

    FakeController* fake = nullptr;
    MainSleepState* bedroom = nullptr;
};

}  // namespace BedroomTesting
