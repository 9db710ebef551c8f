/*
 * Drives the tween presets in a simulated world and checks the values, durations and callbacks
 * they produce. A typical test starts a preset on a node or widget, advances simulated time, then
 * reads the same object back. Assertions placed before time first advances check what the call
 * itself applies, such as a start value or a duration; later ones check the animated result. The
 * widget fixture builds on the plain one and adds a canvas, so anchors, fills and text run on real
 * components.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/TweenPresets.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiCanvas.h"

using namespace Engine;
using Veko::Common::TweenPresets;

namespace {
// Length of a frame at 60 per second. Timing checks use it as slack, because a callback can only
// fire on a frame: 2 * kFrame is about 0.033 s.
constexpr double kFrame = 1.0 / 60.0;
}

class TweenPresetsTest : public Testing::TestWorld {
protected:
    // Dereferences without a check, so it relies on Instance() returning a default object when no
    // asset is registered, which the first test asserts.
    TweenPresets& presets() { return *TweenPresets::Instance(); }
    // The parent's offset of 10 and scale of 2 map local x to world 10 + 2x: local 2 is world 14,
    // and world 12 is local 1. A preset that mixes the two spaces therefore ends in a visibly
    // wrong place.
    Node* Child() {
        Node* parent = Node::Create("parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalScale({2, 2, 2});
        return Node::Create("child", parent);
    }
};

TEST_F(TweenPresetsTest, AMissingAssetIsReportedOnceAndTheDefaultServes) {
    TweenPresets* first = TweenPresets::Instance();
    TweenPresets* second = TweenPresets::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Instance() has run twice by now, so a count of 1 shows that the second call reused the first
    // result instead of looking up the asset again.
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Tween manager\" is missing"), 1);
    EXPECT_EQ(log.Count("[Tween] Initialised with room for 500 tweens and 50 sequences"), 1);
    EXPECT_TRUE(Tweens::Settings().verboseLogging);
    Node* node = Node::Create("node");
    first->ScaleToHide(node);
    RunFor(0.4);
    EXPECT_EQ(node->LocalScale(), Vec3(0, 0, 0));
}

TEST_F(TweenPresetsTest, TheStoredAssetIsUsedWhenPresent) {
    auto stored = std::make_shared<TweenPresets>();
    // Registration has to come before the first Instance() call, which would otherwise settle on
    // the default. The lambda holds a shared pointer, so the object outlives the lookup and its
    // address can be compared.
    Resources::Register(TweenPresets::AssetName, [stored] { return stored; });
    EXPECT_EQ(TweenPresets::Instance(), stored.get());
    EXPECT_EQ(log.Count(LogLevel::Error, "Tween manager"), 0);
}

TEST_F(TweenPresetsTest, ScaleToShowPopsFromZeroEvenFromFullScaleAndScaleToHideEndsAtZero) {
    Node* node = Node::Create("node");
    presets().ScaleToShow(node);
    Step();
    // A scale still below 0.2 after one step shows that the preset restarted from zero instead of
    // from the scale the node had.
    EXPECT_LT(node->LocalScale().x, 0.2f);
    RunFor(0.2);
    EXPECT_GT(node->LocalScale().x, 1.0f);  // OutBack overshoots before settling
    RunFor(0.2);
    EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));

    // An odd scale is set first so that the next check can tell that ScaleToHide puts the node
    // back to full size at the call, before a frame runs.
    node->SetLocalScale({0.3f, 0.3f, 0.3f});
    Tween hide = presets().ScaleToHide(node);
    EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
    RunFor(0.4);
    EXPECT_TRUE(hide.IsComplete());
    EXPECT_LE(node->LocalScale().x, 0);
}

TEST_F(TweenPresetsTest, ScaleConfirmGrowsThenSettlesAndCallsBackAtTheEnd) {
    Node* node = Node::Create("node");
    presets().ScaleConfirm(node);  // no callback: ends at 1, calls nothing
    RunFor(0.2);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1.2f);
    // The extra frame carries time past the end at 0.3 s, so the finished sequence has also left
    // the active count.
    RunFor(0.1 + kFrame);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // Starts at -1 so that a callback that never comes gives a difference nowhere near 0.3 and
    // fails the check.
    double calledAt = -1;
    presets().ScaleConfirm(node, [&] { calledAt = Now(); });
    const double start = Now();
    RunFor(0.5);
    EXPECT_NEAR(calledAt - start, 0.3, 2 * kFrame);
}

TEST_F(TweenPresetsTest, KillingTheNodesTweensBetweenTheConfirmStepsCancelsItsCallback) {
    Node* node = Node::Create("node");
    bool called = false;
    presets().ScaleConfirm(node, [&] { called = true; });
    // One frame past 0.2 s the growing step is over and the settling step is running. Killing by
    // node must reach that second step too, or the callback would still come.
    RunFor(0.2 + kFrame);
    EXPECT_TRUE(Tweens::IsTweening(node));  // the second step
    Tweens::Kill(node);
    RunFor(0.5);
    EXPECT_FALSE(called);
}

TEST_F(TweenPresetsTest, VelocityDurationsUseTheDistanceMeasuredAtTheCall) {
    Node* node = Node::Create("node");
    // Duration is distance over speed, with the distance taken as absolute: |1 - 2| / 2 and |2 -
    // 1| / 2 both give 0.5 s, so shrinking never yields a negative time.
    Tween shrink = presets().TweenScaleVelocity(node, 2.0f, 1.0f, 2.0f);
    Tween grow = presets().TweenScaleVelocity(Node::Create("other"), 1.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(shrink.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(grow.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2);  // `start` applied at once

    Node* mover = Node::Create("mover");
    mover->SetLocalPosition({0, 7, 0});
    // From 1 to 4 at 2 units a second is 3 / 2 = 1.5 s. The y of 7 must survive, since the start
    // value replaces one axis.
    Tween x = presets().TweenMoveVelocityX(mover, 1.0f, 4.0f, 2.0f);  // `start` sets x only
    EXPECT_EQ(mover->LocalPosition(), Vec3(1, 7, 0));
    EXPECT_FLOAT_EQ(x.Duration(), 1.5f);
    // The new node sits at the origin, so the path to (3, 4, 0) is 5 long and takes 5 / 10 = 0.5
    // s.
    EXPECT_FLOAT_EQ(presets().TweenMoveVelocity(Node::Create("m"), {3, 4, 0}, 10).Duration(), 0.5f);
    EXPECT_FLOAT_EQ(presets().TweenFloatVelocity(5, 1, 2, nullptr).Duration(), 2);
}

TEST_F(TweenPresetsTest, JumpsTakeStartTargetAndDistanceInTheirOwnSpace) {
    // The parent doubles lengths: 2 local units are 4 world units.
    Node* local = Child();
    // The last argument picks the space. Local: 2 units at speed 2 take 1 s. World, below: from 10
    // to 14 is 4 units, so 2 s.
    Sequence a = presets().TweenJumpVelocity(local, {0, 0, 0}, {2, 0, 0}, 1, 1, 2, true);
    EXPECT_FLOAT_EQ(a.Duration(), 1);
    Node* world = Child();
    Sequence b = presets().TweenJumpVelocity(world, {10, 0, 0}, {14, 0, 0}, 1, 1, 2, false);
    EXPECT_FLOAT_EQ(b.Duration(), 2);
    RunFor(2);
    EXPECT_EQ(local->LocalPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(world->Position(), Vec3(14, 0, 0));

    Node* hopper = Child();
    Sequence jump = presets().JumpTo(hopper, {12, 0, 0});
    EXPECT_FLOAT_EQ(jump.Duration(), 0.5f);
    // Half of the 0.5 s jump: x is midway between world 10 and 12, and the arc is at its top.
    RunFor(0.25);
    EXPECT_NEAR(hopper->Position().x, 11, 1e-3f);
    EXPECT_NEAR(hopper->Position().y, 3, 1e-3f);  // power 3 in world units
    RunFor(0.25);
    EXPECT_EQ(hopper->Position(), Vec3(12, 0, 0));
}

TEST_F(TweenPresetsTest, ShakeFailWobblesTheShortestWayAndComesBackToZero) {
    Node* node = Node::Create("node");
    node->SetLocalEulerAngles({0, 0, 350});
    Sequence s = presets().ShakeFail(node);
    EXPECT_FLOAT_EQ(s.Duration(), 0.4f);
    RunFor(0.1);
    EXPECT_NEAR(Repeat(node->LocalEulerAngles().z, 360), 15, 1e-2f);  // 25 degrees forward, not 335 back
    RunFor(0.2);
    // 345 is -15 degrees, the mirror of the first swing, reached after 0.1 + 0.2 s; the last 0.1 s
    // returns to zero.
    EXPECT_NEAR(Repeat(node->LocalEulerAngles().z, 360), 345, 1e-2f);
    RunFor(0.1);
    // Adding 180 before wrapping moves the target away from the seam. A result of 359.999 would
    // look far from 0, but here it becomes 179.999 and passes.
    EXPECT_NEAR(Repeat(node->LocalEulerAngles().z + 180, 360), 180, 1e-2f);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenPresetsTest, FallToGroundKillsTheRunningMotionAndSquashes) {
    Node* node = Node::Create("node");
    bool fallCompleted = false;
    presets().TweenMoveTime(node, {0, -5, 0}, 1).OnComplete([&] { fallCompleted = true; });
    RunFor(0.5);
    // The move is under way here, so this is a point between start and target that the node must
    // keep once the move is killed.
    const Vec3 landed = node->LocalPosition();
    presets().FallToGroundAnim(node);
    RunFor(0.1);
    EXPECT_NEAR(node->LocalScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(node->LocalScale().y, 0.9f, 1e-4f);
    RunFor(0.15);
    EXPECT_EQ(node->LocalScale(), Vec3(1, 1, 1));
    // Runs well past the moment the one-second move would have ended. A move left alive would by
    // now have set the flag and shifted the node.
    RunFor(1);
    EXPECT_FALSE(fallCompleted);
    EXPECT_EQ(node->LocalPosition(), landed);
}

TEST_F(TweenPresetsTest, KillTweenStopsOnlyAnActiveTweenWithoutCompletingIt) {
    presets().KillTween(Tween());  // absent: nothing
    Tween finished = presets().TweenDelay(0.1f, [] {});
    RunFor(0.2);
    presets().KillTween(finished);  // finished: nothing
    EXPECT_TRUE(finished.IsComplete());

    float value = 0;
    bool completed = false;
    Tween running =
        presets().TweenFloatTime(0, 1, 1, [&](float v) { value = v; }).OnComplete([&] { completed = true; });
    RunFor(0.5);
    presets().KillTween(running);
    // Read straight after the kill. Another second would carry a live tween on to 1, so an
    // unchanged value shows that it stopped.
    const float held = value;
    RunFor(1);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(value, held);

    // No handle is kept for either delay, so only the kill-all call can reach them, and a counter
    // reveals it if even one survives.
    int fired = 0;
    presets().TweenDelay(0.5f, [&] { ++fired; });
    presets().TweenDelay(0.5f, [&] { ++fired; });
    presets().KillAllTween();
    RunFor(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(TweenPresetsTest, AnUnscaledDelayFiresWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    bool real = false, scaled = false;
    // The trailing true selects unscaled time. The second delay omits it and so waits on the
    // scaled clock, which stands still here.
    presets().TweenDelay(
        0.5f, [&] { real = true; }, true);
    presets().TweenDelay(0.5f, [&] { scaled = true; });
    RunFor(0.5);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
}

TEST_F(TweenPresetsTest, EasedValuesComeAtOnce) {
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, so the value is 2 + 2 * 0.75 = 3.5.
    EXPECT_FLOAT_EQ(presets().TweenEasedValue(2, 4, 0.5f, Ease::OutQuad), 3.5f);
    EXPECT_FLOAT_EQ(presets().TweenEasedValue(2, 4, 1, Ease::InBack), 4);
    // The curve climbs from 0 to 2, so at 0.25 it reads 0.5 and the result is 10 * 0.5 = 5; the
    // curve's own height counts and is not rescaled to 1.
    EXPECT_FLOAT_EQ(presets().TweenEasedValue(0, 10, 0.25f, AnimationCurve::Linear(0, 0, 1, 2)), 5);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenPresetsTest, ScaleYKeepsXAndZFromTheCallAndRotateSetsItsStartFirst) {
    Node* node = Node::Create("node");
    // Three different numbers, so an axis that was overwritten or swapped would show up.
    node->SetLocalScale({2, 1, 3});
    presets().TweenScaleY(node, 0.5f, 4, 0.25f);
    EXPECT_EQ(node->LocalScale(), Vec3(2, 0.5f, 3));
    RunFor(0.25);
    EXPECT_EQ(node->LocalScale(), Vec3(2, 4, 3));

    presets().TweenRotate(node, {0, 0, 90}, {0, 0, 180}, 0.5f, RotateMode::Fast, true);
    EXPECT_FLOAT_EQ(node->LocalEulerAngles().z, 90);
    RunFor(0.5);
    EXPECT_NEAR(node->LocalEulerAngles().z, 180, 1e-3f);
}

// The interface presets on the real components, under one camera canvas.
class TweenPresetsWidgetTest : public TweenPresetsTest {
protected:
    template <class T>
    T* Widget(const char* name) {
        return canvas.Add<T>(name);
    }
    static RectTransform* Rect(Component* c) { return RectTransform::Of(c->GetNode()); }
    // One canvas per test, shared by the widgets that Widget() adds to it.
    Testing::UiCanvas canvas;
};

TEST_F(TweenPresetsWidgetTest, UserInterfaceStartOverloadsSetOnlyWhatTheyNameAtOnce) {
    auto* w = Widget<Image>("widget");
    Rect(w)->SetAnchoredPosition({0, 0});
    Rect(w)->SetSizeDelta({100, 50});
    w->color = Engine::Color(0.2f, 0.4f, 0.6f, 1);
    presets().TweenChangeAlphaImage(w, 0.5f, 0.0f, 0.5f);
    EXPECT_EQ(w->color, Engine::Color(0.2f, 0.4f, 0.6f, 0.5f));
    presets().TweenMoveAnchorTimeX(Rect(w), 7.0f, 10.0f, 0.5f);
    EXPECT_EQ(Rect(w)->AnchoredPosition(), Vec2(7, 0));
    // This overload names no start, so the height runs from its present 50 to 80 while the width
    // stays 100.
    presets().TweenSizeDeltaY(Rect(w), 80, 0.5f);
    // Three tweens on different properties of one widget run together here; starting one must not
    // cancel the others.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(w->color.a, 0);
    EXPECT_FLOAT_EQ(w->color.g, 0.4f);
    EXPECT_EQ(Rect(w)->AnchoredPosition(), Vec2(10, 0));
    EXPECT_EQ(Rect(w)->SizeDelta(), Vec2(100, 80));

    auto* sprite = Node::Create("sprite")->AddComponent<SpriteRenderer>();
    presets().TweenColorSpriteRend(sprite, Engine::Color(1, 0, 0, 1), Engine::Color(0, 0, 1, 1), 0.25f);
    EXPECT_EQ(sprite->color, Engine::Color(1, 0, 0, 1));
    RunFor(0.25);
    EXPECT_EQ(sprite->color, Engine::Color(0, 0, 1, 1));
}

TEST_F(TweenPresetsWidgetTest, UserInterfaceVelocitiesAndTypedTextTakeTheirDurationsFromTheCall) {
    auto* image = Widget<Image>("widget");
    image->fillAmount = 0.25f;
    Rect(image)->SetAnchoredPosition({3, 0});
    // The distance is the part still to fill: (1 - 0.25) / 0.5 = 1.5 s.
    EXPECT_FLOAT_EQ(presets().TweenFillImageVelocity(image, 1.0f, 0.5f).Duration(), 1.5f);
    // From (3, 0) to (0, 4) is 5 units along the diagonal, so 1 s at speed 5.
    EXPECT_FLOAT_EQ(presets().TweenMoveAnchorVelocity(Rect(image), Vec2{0, 4}, 5).Duration(), 1);
    auto* other = Widget<Image>("other");
    Rect(other)->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(presets().TweenMoveAnchorVelocityY(Rect(other), 1.0f, -1.0f, 4.0f).Duration(), 0.5f);
    auto* camera = Node::Create("camera")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(presets().TweenOrthoCameraSizeVelocity(camera, 3, 4).Duration(), 0.5f);
    auto* label = Widget<Text>("label");
    // The last argument is seconds per character, not characters per second: 9 * 0.1 = 0.9 s.
    Tween typing = presets().TweenRunTextVelocity(label, "<b>ok</b>", 0.1f);  // 9 characters, tags included
    EXPECT_FLOAT_EQ(typing.Duration(), 0.9f);
    // Outlasts the longest tween above, the 1.5 s fill, so the end values can be read together.
    RunFor(1.6);
    EXPECT_EQ(label->text, "<b>ok</b>");
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
    EXPECT_EQ(Rect(image)->AnchoredPosition(), Vec2(0, 4));
    EXPECT_EQ(Rect(other)->AnchoredPosition(), Vec2(0, -1));  // y set to 1 first, then run to -1
}

TEST_F(TweenPresetsWidgetTest, UnscaledUserInterfaceFadesRunWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0);
    auto* group = Widget<CanvasGroup>("group");
    auto* image = Widget<Image>("image");
    presets().TweenChangeAlphaCanvasGroup(group, 0, 0.5f, true);
    // Started without the unscaled flag, so the fill must stay at 1 while the group beside it
    // fades.
    presets().TweenFillImageTime(image, 0, 0.5f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
}
