/*
 * Checks the tween helpers that animate fields of engine components such as images, canvas groups,
 * cameras, sprites, rect transforms and text. The tests start tweens, advance the test world's
 * clock with RunFor or Step, and read the component's fields directly. They also cover what
 * happens to a tween when its component is destroyed halfway.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiCanvas.h"

using namespace Engine;
namespace CT = Engine::ComponentTweens;

class ComponentTweensTest : public Testing::TestWorld {
protected:
    // Puts a component of the given type on the fixture's canvas; cameras and sprites, which are
    // not UI, get plain nodes in the tests instead.
    template <class T>
    T* Widget(const char* name) {
        return canvas.Add<T>(name);
    }
    Testing::UiCanvas canvas;
};

TEST_F(ComponentTweensTest, EachAdapterDrivesItsComponent) {
    auto* image = Widget<Image>("painted");
    auto* group = Widget<CanvasGroup>("group");
    auto* camera = Node::Create("camera")->AddComponent<Camera>();
    auto* sprite = Node::Create("sprite")->AddComponent<SpriteRenderer>();
    RectTransform* rect = RectTransform::Of(image->GetNode());
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({100, 50});
    // Red starts at 1 so that the alpha tween can be seen to leave the other channels alone.
    image->color = Engine::Color(1, 0, 0, 1);
    CT::Alpha(image, 0.0f, 0.5f);
    CT::FillAmount(image, 0.25f, 0.5f);
    CT::GroupAlpha(group, 0.5f, 0.5f);
    CT::OrthoSize(camera, 3.0f, 0.5f);
    // Axis 1 is y: x stays at 0 while y goes to -10.
    CT::AnchorPosAxis(rect, 1, -10.0f, 0.5f);
    CT::SizeDelta(rect, Vec2{50, 20}, 0.5f);
    CT::Color(sprite, Engine::Color(0, 1, 0, 1), 0.5f);
    RunFor(0.5);
    EXPECT_EQ(image->color, Engine::Color(1, 0, 0, 0));  // alpha only
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
    EXPECT_EQ(rect->AnchoredPosition(), Vec2(0, -10));
    EXPECT_EQ(rect->SizeDelta(), Vec2(50, 20));
    EXPECT_EQ(sprite->color, Engine::Color(0, 1, 0, 1));

    // The linear ease makes the halfway values plain averages: red goes from 1 to 0 and blue from
    // 0 to 1, so both are 0.5. The default OutQuad would already be at 0.75 of the way.
    CT::Color(image, Engine::Color(0, 0, 1, 1), 0.5f).SetEase(Ease::Linear);
    CT::AnchorPos(rect, Vec2{4, 4}, 0.5f);
    RunFor(0.25);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(image->color.b, 0.5f, 1e-3f);
    RunFor(0.25);
    EXPECT_EQ(rect->AnchoredPosition(), Vec2(4, 4));
}

TEST_F(ComponentTweensTest, TypedTextRevealsLettersAndKeepsTagsWhole) {
    auto* label = Widget<Text>("label");
    label->text = "old";
    CT::TypeText(label, "Hi <color=red>Bob</color>", 0.6f);  // 6 letters, one each 0.1 s
    // The space counts as one of the six letters. This single frame also shifts the later checks
    // to about 0.417 s and 0.617 s, clear of the moments when a letter appears.
    Step();
    EXPECT_EQ(label->text, "");
    RunFor(0.4);
    // Four letters are out, and the closing tag is already there although its text is incomplete,
    // so the markup stays balanced throughout the reveal.
    EXPECT_EQ(label->text, "Hi <color=red>B</color>");
    RunFor(0.2);
    EXPECT_EQ(label->text, "Hi <color=red>Bob</color>");
}

TEST_F(ComponentTweensTest, AComponentDestroyedMidwayEndsItsTweenQuietlyAndIsATarget) {
    auto* p = Widget<Image>("painted");
    bool completed = false;
    Tween t = CT::FillAmount(p, 0.0f, 1).OnComplete([&] { completed = true; });
    EXPECT_TRUE(Tweens::IsTweening(p));
    RunFor(0.5);
    // Halfway through the 1 s tween its target goes away. The tween must stop without running its
    // completion callback, and the handle can still be asked afterwards.
    Destroy(p);
    RunFor(1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.IsActive());
}
