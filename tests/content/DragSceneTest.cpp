// The "drag" demo scene played like a child: following the hand alone empties the table into the
// basket; a drop elsewhere goes back; the boundary holds; the hand skeleton has what the pointer plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/Content.h"
#include "content/DragScene.h"
#include "content/TutorialCanvas.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Presentation.h"
#include "game/toolkit/DragLift.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/TestWorld.h"

using Engine::Vec3;

namespace {

class DragSceneTest : public Testing::TestWorld {
protected:
    DragSceneTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kDragScene);
        RunFrames(2);
        demo = world().FindObjectOfType<Content::DragDemo>();
    }
    // With RT_SHOT_DIR set, writes the screen there as drag-`name`.png for a person to look at.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("RT_SHOT_DIR");
        if (dir == nullptr) return;
        auto target = Engine::RenderTarget::Offscreen(Engine::Screen::Width(), Engine::Screen::Height());
        Engine::Presentation::Of(world()).RenderTo(*target);
        target->SavePng(std::string(dir) + "/drag-" + name + ".png");
    }
    Content::DragDemo* demo = nullptr;
};

TEST_F(DragSceneTest, FollowingTheHandAlonePutsEverythingInTheBasket) {
    ASSERT_NE(demo, nullptr);
    auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
    RunFor(2.8);
    EXPECT_EQ(tutorial->Showing(), nullptr);  // the child has 3 idle seconds before the first hint
    for (int hint = 0; hint < 6 && !demo->IsComplete(); ++hint) {
        ASSERT_TRUE(child().FollowHint()) << "hint " << hint;
        EXPECT_EQ(child().LastHint().rfind("drag", 0), 0u) << child().LastHint();
        RunFor(0.6);  // the item hops into the basket
    }
    EXPECT_TRUE(demo->IsComplete());
    EXPECT_EQ(demo->InBasket(), 3);
    EXPECT_TRUE(demo->doneLabel->ActiveSelf());
    EXPECT_EQ(log.Count("Drag demo: all three are in the basket"), 1);
    EXPECT_FALSE(child().FollowHint(8));  // stopped: no more hints
}

TEST_F(DragSceneTest, ADropOutsideTheBasketGoesBackAndTheBoundaryHolds) {
    ASSERT_NE(demo, nullptr);
    Vec3 start;
    ASSERT_TRUE(child().Where("Drag/Soap", start));
    ASSERT_TRUE(child().Drag("Soap").To({0, 0, 0}));
    RunFor(0.5);
    Vec3 back;
    child().Where("Soap", back);
    EXPECT_NEAR(back.x, start.x, 1e-3f);
    EXPECT_NEAR(back.y, start.y, 1e-3f);
    EXPECT_EQ(demo->InBasket(), 0);

    // Dragged far off the right and the top, the duck stops on the markers' limits.
    Vec3 duck;
    child().Where("Duck", duck);
    input().PressAt(duck);
    input().MoveTo(duck + Vec3{0.5f, 0, 0});
    input().MoveTo({30, 30, 0});
    Vec3 held;
    child().Where("Duck", held);
    EXPECT_NEAR(held.x, 8.2f, 1e-3f);
    EXPECT_NEAR(held.y, 4.2f, 1e-3f);
    input().ReleaseAt({30, 30, 0});
}

TEST(TutorialHandTest, PointsWithItsFingertipAtTheOriginAndHasItsThreeAnimations) {
    const auto hand = Content::BuildTutorialHand();
    for (const char* name : {"idle", "hold", "click"}) {
        const Engine::AnimationData* a = hand->FindAnimation(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_GT(a->duration, 0.5f) << name;
    }
    // The finger's top edge in the setup pose: hand + index + picture offset + half its height.
    const auto& bones = hand->bones;
    const Engine::AttachmentData* finger = hand->FindAttachment("finger");
    ASSERT_NE(finger, nullptr);
    const float tip =
        bones[hand->FindBone("hand")].y + bones[hand->FindBone("index")].y + finger->y + finger->height / 2;
    const float x = bones[hand->FindBone("hand")].x + bones[hand->FindBone("index")].x;
    EXPECT_NEAR(tip, 0, 5);
    EXPECT_NEAR(x, 0, 10);
}

}  // namespace

TEST_F(DragSceneTest, AHeldItemLiftsWithAShadowUnderItAndSettlesBackOnRelease) {
    ASSERT_NE(demo, nullptr);
    Engine::Node* soap = world().FindObjectOfType<Content::DragDemo>()->GetNode()->Find("Soap");
    ASSERT_NE(soap, nullptr);
    const float rest = soap->LocalScale().x;
    ASSERT_TRUE(input().Press("Drag/Soap"));
    input().MoveTo(soap->Position() + Vec3{1, 0.5f, 0});
    RunFor(0.3);
    auto* lift = soap->GetComponent<DragLift>();
    ASSERT_NE(lift, nullptr);
    EXPECT_GT(soap->LocalScale().x, rest * 1.05f);
    Engine::Node* shadow = lift->Shadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->ActiveInHierarchy());
    EXPECT_EQ(shadow->GetSiblingIndex(), soap->GetSiblingIndex() - 1);  // drawn just beneath the item
    EXPECT_LT(shadow->Position().y, soap->Position().y);
    Shot("held");
    ASSERT_TRUE(input().Release("Drag/Soap"));
    RunFor(0.6);
    Shot("settled");
    EXPECT_NEAR(soap->LocalScale().x, rest, 1e-3f);
    EXPECT_FALSE(shadow->ActiveInHierarchy());
}
