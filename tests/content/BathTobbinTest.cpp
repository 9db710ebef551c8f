// Tobbin's bath content: the skeletons carry what the bath plays, the germ template is a working germ,
// and the demo scene's pieces are laid out so that a child's finger can do each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

#include "content/BathRudePhase.h"
#include "content/BathTobbin.h"
#include "content/Content.h"
#include "content/Layout.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/ShowerAction.h"
#include "game/minigames/bath/SmokeSteam.h"
#include "game/minigames/bath/TobbinBathCharacter.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(BathTobbinSkeletonTest, TobbinHasEveryBathAnimationAndHisHeadDirtIsLeftToTheBath) {
    const auto tobbin = Content::BuildTobbinBath();
    for (const char* name : {"idle", "dance", "walk", "back_turn", "back_idle", "back_turn_front", "big_head",
                             "hot", "freeze", "silly", "blow"}) {
        const Engine::AnimationData* a = tobbin->FindAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GT(a->duration, 0.4f) << name;
    }
    // The bath cuts the turn at 0.5 s: by then he must already show his back.
    EXPECT_NEAR(tobbin->FindAnimation("back_turn")->duration, 0.5f, 1e-4f);
    const int headDirt = tobbin->FindSlot("headDirt");
    for (const auto& skin : tobbin->skins) EXPECT_FALSE(skin.replace.count(headDirt)) << skin.name;

    const auto water = Content::BuildTobbinWater();
    for (const char* name : {"none", "open", "running", "close"})
        EXPECT_NE(water->FindAnimation(name), nullptr);
    const auto germ = Content::BuildGerm();
    for (const char* name : {"happy", "die"}) EXPECT_NE(germ->FindAnimation(name), nullptr);
}

class BathTobbinTubTest : public Testing::TestWorld {
protected:
    BathTobbinTubTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kBathTobbinTubScene);
        RunFrames(2);
    }
};

// The bath's close-ups: the scene that shows one, and the close-up's node, whose child "Skin" is its
// picture.
struct CloseUp {
    const char* scene;
    const char* node;
};
void PrintTo(const CloseUp& c, std::ostream* out) {
    *out << c.node;
}

class BathCloseUpTest : public Testing::TestWorld, public ::testing::WithParamInterface<CloseUp> {};

// Each close-up's skin, drawn in its own shape within its rectangle, hides the bath behind it on every
// tablet shape from 4:3 to 21:9. The bath's panel shows on the shell's canvas, which grows from the
// reference screen along the screen's longer side.
TEST_P(BathCloseUpTest, ItsSkinFillsEveryShapeOfScreen) {
    Content::RegisterAll(world());
    world().LoadScene(GetParam().scene);
    RunFrames(2);
    Engine::Node* skin = nullptr;
    for (const auto* image : world().FindObjectsOfType<Engine::Image>(true)) {
        Engine::Node* n = image->GetNode();
        if (n->name == "Skin" && n->GetParent() != nullptr && n->GetParent()->name == GetParam().node) skin = n;
    }
    ASSERT_NE(skin, nullptr);
    const auto* picture = skin->GetComponent<Engine::Image>();
    ASSERT_TRUE(picture->sprite && picture->sprite->vector);
    const Engine::Vec2 shape = picture->sprite->vector->size;
    const Engine::Vec2 box = Engine::RectTransform::Of(skin)->LocalRect().Size();
    const float fit = std::min(box.x / shape.x, box.y / shape.y);
    const Engine::Vec2 reference = Content::Layout::kReferenceScreen;
    for (const auto& [width, height] :
         {std::pair{1024.0f, 768.0f}, std::pair{1280.0f, 720.0f}, std::pair{2520.0f, 1080.0f}}) {
        SCOPED_TRACE(width / height);
        const float scale = std::min(width / reference.x, height / reference.y);
        EXPECT_GE(shape.x * fit, width / scale);
        EXPECT_GE(shape.y * fit, height / scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Bath, BathCloseUpTest,
                         ::testing::Values(CloseUp{Content::kBathTobbinTubScene, "Belly"},
                                           CloseUp{Content::kRudeBathScene, "Legs"}),
                         [](const auto& info) { return std::string(info.param.node); });

TEST_F(BathTobbinTubTest, TheGermTemplateIsAGermWithItsSmokeHidden) {
    Engine::Node* n = Engine::Resources::Instantiate(Content::kGermTemplate, child().Find("BathTobbin"));
    ASSERT_NE(n, nullptr);
    auto* germ = n->GetComponent<TobbinBellyState_ViKhuan>();
    ASSERT_NE(germ, nullptr);
    Step();
    ASSERT_TRUE(germ->smoke);
    EXPECT_FALSE(germ->smoke->ActiveSelf());
    germ->PlayHappy();
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "happy");
    germ->PlaySelfDead();
    EXPECT_TRUE(germ->smoke->ActiveSelf());
    RunFor(0.6);
    EXPECT_FALSE(n->ActiveSelf());
}

TEST_F(BathTobbinTubTest, TheDemoShowsTheSprayTheSteamThenABellyTheFingerCanScrubClean) {
    auto* tobbin = world().FindObjectOfType<TobbinBathCharacter>();
    auto* shower = world().FindObjectOfType<ShowerAction>();
    ASSERT_NE(tobbin, nullptr);
    ASSERT_NE(shower, nullptr);
    RunFor(1.5);
    EXPECT_TRUE(shower->isWater);
    EXPECT_TRUE(tobbin->Water()->IsWatering());
    EXPECT_EQ(tobbin->listSoap.size(), 3u);  // three of six lather bubbles are up
    RunFor(2.5);
    EXPECT_EQ(tobbin->skeletonController->CurrentAnim(), "hot");
    EXPECT_TRUE(child().Find("Steam")->ActiveSelf());
    // The fog swallows touches: the cold button behind it stays off.
    ASSERT_TRUE(child().Tap("ColdButton"));
    EXPECT_FALSE(shower->IsColdOn());
    RunFor(3.5);
    auto* belly = world().FindObjectOfType<BellyPharse>();
    ASSERT_NE(belly, nullptr);
    EXPECT_TRUE(belly->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(belly->_listViKhuan.size(), 4u);
    EXPECT_EQ(belly->_listDirtyImg.size(), 5u);
    EXPECT_TRUE(BathTestKit::Playing("BotrongTolet"));
    ASSERT_TRUE(child().Tap("ColdButton"));  // under the close-up: nothing
    EXPECT_FALSE(shower->IsColdOn());

    // Rub every germ and every patch three times over, then let go: the belly is clean.
    std::vector<Engine::Vec3> path;
    for (const auto& germ : belly->_listViKhuan) path.push_back(germ->GetNode()->Position());
    for (const auto& patch : belly->_listDirtyImg) {
        const Engine::Vec3 at = patch->GetNode()->Position();
        for (float dx : {-0.1f, 0.0f, 0.1f}) path.push_back(at + Engine::Vec3{dx, 0, 0});
    }
    Engine::Vec3 soap;
    ASSERT_TRUE(child().Where("Belly/Soap", soap));
    path.insert(path.begin(), soap);
    child().Trace(path);
    EXPECT_TRUE(belly->_listViKhuan.empty());
    EXPECT_TRUE(belly->_listDirtyImg.empty());
    EXPECT_TRUE(belly->IsClean());
    EXPECT_FALSE(BathTestKit::Playing("BotrongTolet"));
}

}  // namespace
