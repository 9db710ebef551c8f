/*
 * Checks skeletal animation in three layers that build on one another. First, parsed model data is
 * applied to a Skeleton at a chosen time and the bones and slots are read back. Then an
 * AnimationState plays the same animations on a track and reports start, end, complete and event
 * signals. Last, a WorldSkeleton component turns the pose into sprite quads placed in the world.
 * The expected numbers follow from the keys in TestSkeleton.h, so a change to that model has to be
 * carried over here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "tests/engine/skeleton/TestSkeleton.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class SkeletonTest : public Testing::TestWorld {
protected:
    // GoogleTest builds a new fixture object for each test, so every test parses its own model and
    // no change to it leaks into the next one.
    std::shared_ptr<SkeletonData> data = Testing::TestSkeletonData();
};

TEST_F(SkeletonTest, DurationIsTheLastKeyOrTheDeclaredLength) {
    // Parsing gives null on failure, and the lines below dereference the pointer, so this has to
    // be an ASSERT.
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration, 1.0f);
    // The last key of blink is at 0.4 s, but the model declares 0.6, and the declared length wins.
    // The other two declare none and end at their last keys, 1 s and 2 s.
    EXPECT_FLOAT_EQ(data->FindAnimation("blink")->duration, 0.6f);
    EXPECT_FLOAT_EQ(data->FindAnimation("fade")->duration, 2.0f);
}

TEST_F(SkeletonTest, TimelinesInterpolateLinearlyAndStepWhereMarked) {
    struct Case {
        const char* anim;
        float time;
        float armRotation, bodyX, bodyScaleX;
    };
    // For wave at 0.25 s the arm is halfway from 0 to 90, which gives 45, while the body is a
    // quarter of the way from x 0 to 2 and from scale 1 to 2, which gives 0.5 and 1.25. The
    // stepped key holds 0 right up to 0.9 s and jumps to 40 at its successor's time.
    const Case cases[] = {
        {"wave", 0.25f, 45, 0.5f, 1.25f}, {"wave", 0.5f, 90, 1, 1.5f}, {"wave", 0.75f, 45, 1.5f, 1.75f},
        {"wave", 1.0f, 0, 2, 2},          {"step", 0.9f, 0, 0, 1},     {"step", 1.0f, 40, 0, 1},
    };
    for (const Case& c : cases) {
        // A new skeleton per case keeps wave's body offset and scale from showing up in the step
        // cases, which key the arm alone and expect the body at setup.
        Skeleton s(data);
        ApplyAnimation(*data->FindAnimation(c.anim), s, c.time);
        SCOPED_TRACE(std::string(c.anim) + " at " + std::to_string(c.time));
        EXPECT_NEAR(s.FindBone("arm")->rotation, c.armRotation, 1e-4);
        EXPECT_NEAR(s.FindBone("body")->x, c.bodyX, 1e-4);
        EXPECT_NEAR(s.FindBone("body")->y, 1, 1e-4);  // setup y plus a zero offset
        EXPECT_NEAR(s.FindBone("body")->scaleX, c.bodyScaleX, 1e-4);
    }
}

TEST_F(SkeletonTest, AttachmentKeysStepAndColourKeysBlend) {
    Skeleton s(data);
    const AnimationData& blink = *data->FindAnimation("blink");
    ApplyAnimation(blink, s, 0.1f);
    EXPECT_EQ(s.FindSlot("eyes")->attachment, "eyes_open");  // before the first key: setup
    ApplyAnimation(blink, s, 0.3f);
    EXPECT_EQ(s.FindSlot("eyes")->attachment, "eyes_closed");
    // Past the last key at 0.4 s, that key's attachment stays in force.
    ApplyAnimation(blink, s, 0.45f);
    EXPECT_EQ(s.FindSlot("eyes")->attachment, "eyes_open");
    // Alpha runs from ff to 00 over 2 s, so a quarter of the way in it is 0.75. The tolerance is
    // wider than one part in 255 needs to be exact, since the keys hold 8-bit colour.
    ApplyAnimation(*data->FindAnimation("fade"), s, 0.5f);
    EXPECT_NEAR(s.FindSlot("eyes")->color.a, 0.75f, 1e-3);
}

TEST_F(SkeletonTest, WorldTransformsChainFromParentToChild) {
    Skeleton s(data);
    s.FindBone("body")->rotation = 90;
    // The rotation above changes the bone's local value; the world matrices read below are
    // computed from the local values by this call.
    s.UpdateWorldTransform();
    // arm sits 1 unit along body's x axis, which now points up.
    const BoneAffine& arm = s.Bones()[data->FindBone("arm")].world;
    // The arm's offset (1, 0) turned by 90 degrees becomes (0, 1), and the body itself sits at (0,
    // 1), so the arm ends at (0, 2). The index looked up in the model also serves for the
    // skeleton's bone list, so both must keep the same order.
    EXPECT_NEAR(arm.tx, 0, 1e-5);
    EXPECT_NEAR(arm.ty, 2, 1e-5);
}

TEST_F(SkeletonTest, SetupPoseRestoresBonesAndSlots) {
    Skeleton s(data);
    // These two calls move every value checked below away from setup: arm rotation 90, body x 1,
    // body scale 1.5 and the closed eyes.
    ApplyAnimation(*data->FindAnimation("wave"), s, 0.5f);
    ApplyAnimation(*data->FindAnimation("blink"), s, 0.3f);
    s.SetToSetupPose();
    // The comparisons are exact because a reset must bring back the setup values themselves, with
    // no rounding left over from the animation.
    EXPECT_EQ(s.FindBone("arm")->rotation, 0);
    EXPECT_EQ(s.FindBone("body")->x, 0);
    EXPECT_EQ(s.FindBone("body")->scaleX, 1);
    EXPECT_EQ(s.FindSlot("eyes")->attachment, "eyes_open");
}

TEST_F(SkeletonTest, SkinsSwitchAttachmentsAndAnUnknownSkinKeepsTheCurrentOne) {
    Skeleton s(data);
    const int body = data->FindSlot("body");
    // The slot names the attachment "body" throughout; the skin decides which picture that name
    // leads to. Under "dirty" it is redirected to body_dirty, while "clean" redirects nothing, so
    // switching to it shows the slot's own attachment again.
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tester/body");
    EXPECT_TRUE(s.SetSkin("dirty"));
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tester/body_dirty");
    EXPECT_FALSE(s.SetSkin("muddy"));
    EXPECT_EQ(log.Count(LogLevel::Error, "skin not found: muddy"), 1);
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tester/body_dirty");
    EXPECT_TRUE(s.SetSkin("clean"));
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tester/body");
}

TEST_F(SkeletonTest, BadModelsLogAndGiveNothing) {
    // The second argument names the model and has to appear in the error message, which the count
    // for "Broken" below relies on.
    EXPECT_EQ(SkeletonData::Parse("{ not json", "Broken"), nullptr);
    // These two are valid JSON, yet they refer to a bone that does not exist, so a name that
    // cannot be resolved rejects the whole model instead of leaving a loose bone or slot.
    EXPECT_EQ(SkeletonData::Parse(R"({"bones":[{"name":"a","parent":"ghost"}]})", "Orphan"), nullptr);
    EXPECT_EQ(
        SkeletonData::Parse(R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"nope"}]})", "Slotless"),
        nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "unknown parent ghost"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "unknown bone nope"), 1);
}

TEST_F(SkeletonTest, TheModelSurvivesARoundTripThroughJson) {
    auto again = SkeletonData::FromJson(data->ToJson(), "again");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->bones.size(), data->bones.size());
    ASSERT_EQ(again->animations.size(), data->animations.size());
    Skeleton a(data), b(again);
    for (const char* anim : {"wave", "blink", "step", "beats"}) {
        // At 0.55 s wave has the arm on its way back down: 90 less a tenth of 90 is 81. That makes
        // the comparison depend on several keys and not just on setup values.
        ApplyAnimation(*data->FindAnimation(anim), a, 0.55f);
        ApplyAnimation(*again->FindAnimation(anim), b, 0.55f);
        EXPECT_FLOAT_EQ(a.FindBone("arm")->rotation, b.FindBone("arm")->rotation) << anim;
        EXPECT_EQ(a.FindSlot("eyes")->attachment, b.FindSlot("eyes")->attachment) << anim;
    }
    EXPECT_TRUE(b.SetSkin("dirty"));
    EXPECT_EQ(b.ShownAttachment(again->FindSlot("body"))->picture, "Tester/body_dirty");
}

// ---- animation state

class AnimationStateTest : public SkeletonTest {
protected:
    // Built from the base fixture's model, which is ready by then because base class members are
    // initialised before those of the derived class.
    AnimationState state{data};
    std::vector<std::string> notes;
    // Call this before SetAnimation: the start signal is raised inside that call, not at the next
    // update, so a listener added later would miss it.
    void Record() {
        state.Start.Add([this](TrackEntry& e) { notes.push_back("start " + e.Name()); });
        state.End.Add([this](TrackEntry& e) { notes.push_back("end " + e.Name()); });
        state.Complete.Add([this](TrackEntry& e) { notes.push_back("complete " + e.Name()); });
        state.EventFired.Add([this](TrackEntry&, const EventKey& k) { notes.push_back("event " + k.name); });
    }
    // Runs whole updates until the requested time is reached, so it can overshoot by part of a
    // step: 0.98 s at 1/60 takes 59 updates, about 0.983 s.
    void Advance(float seconds, float step = 1.0f / 60) {
        // The small margin absorbs rounding in the summed float; without it a sum landing just
        // under the target would cause one update too many.
        for (float t = 0; t < seconds - 1e-6f; t += step) state.Update(step);
    }
};

TEST_F(AnimationStateTest, AnEntryKnowsItsDurationAndAOneShotCompletesOnce) {
    Record();
    auto entry = state.SetAnimation(0, "wave", false);
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->Duration(), 1.0f);
    // Stops just short of wave's 1 s end, so completion must not have been reported yet.
    Advance(0.98f);
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave"}));
    // Two more seconds would cover two further cycles if the entry looped. No end is noted either:
    // a finished one-shot stays on its track.
    Advance(2.0f);
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave", "complete wave"}));
}

TEST_F(AnimationStateTest, ALoopCompletesEveryCycleAndWrapsItsPose) {
    Record();
    state.SetAnimation(0, "wave", true);
    // A step of 0.125 is exact in binary, so 20 updates add up to exactly 2.5 s and the cycle ends
    // fall on 1 s and 2 s.
    Advance(2.5f, 0.125f);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "complete wave"), 2);
    Skeleton s(data);
    state.Apply(s);
    EXPECT_NEAR(s.FindBone("arm")->rotation, 90, 1e-2);  // 2.5 s wraps to 0.5 s
}

TEST_F(AnimationStateTest, AOneShotHoldsItsLastFrame) {
    state.SetAnimation(0, "wave", false);
    Advance(3);
    Skeleton s(data);
    state.Apply(s);
    EXPECT_NEAR(s.FindBone("body")->x, 2, 1e-4);
}

TEST_F(AnimationStateTest, ReplacingEndsTheOldEntryBeforeStartingTheNew) {
    Record();
    auto first = state.SetAnimation(0, "wave", false);
    // Half of wave has played when it is replaced, so it ends without a complete signal, whereas
    // blink runs through its 0.6 s.
    Advance(0.5f);
    state.SetAnimation(0, "blink", false);
    Advance(2);
    EXPECT_TRUE(first->Ended());
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave", "end wave", "start blink", "complete blink"}));
}

TEST_F(AnimationStateTest, EventsFireInOrderOncePerCycle) {
    Record();
    state.SetAnimation(0, "beats", true);
    // The event times 0.25 and 0.75 fall between updates, so an event fires in the update that
    // passes its time. After the wrap at 1 s, "a" comes round again at 1.25 s; "b" at 1.75 s is
    // out of reach.
    Advance(1.5f, 0.1f);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"start beats", "event a", "event b", "complete beats", "event a"}));
}

TEST_F(AnimationStateTest, AMissingAnimationLogsAndLeavesTheTrackAsItWas) {
    Record();
    auto wave = state.SetAnimation(0, "wave", true);
    EXPECT_EQ(state.SetAnimation(0, "moonwalk", false), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "animation not found: moonwalk"), 1);
    // The lookup has to fail before the track is touched: wave is still current and no end signal
    // was raised for it.
    EXPECT_EQ(state.GetCurrent(0), wave);
    EXPECT_EQ(notes, (std::vector<std::string>{"start wave"}));
}

TEST_F(AnimationStateTest, TimeScaleZeroFreezesAndClearingEndsTheTrack) {
    Record();
    auto entry = state.SetAnimation(0, "wave", false);
    state.timeScale = 0;
    Advance(2);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0);
    state.timeScale = 2;
    // Fifteen updates of 1/60 s at double speed move the entry by 0.5 s. That is short of wave's
    // end, so the final note can come only from clearing the tracks.
    Advance(0.25f);
    EXPECT_NEAR(entry->TrackTime(), 0.5f, 1e-3);
    state.ClearTracks();
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(notes.back(), "end wave");
}

// ---- component

TEST_F(SkeletonTest, TheComponentPosesAttachmentsInWorldUnitsEachFrame) {
    Node* node = Node::Create("Tester");
    node->SetPosition({10, 0, 0});
    auto* skel = node->AddComponent<WorldSkeleton>();
    // Setting the model poses the component at once; the quads are read below before a single
    // frame has run.
    skel->SetData(data);
    // Setup pose: the body quad (2 x 2) is centred at the body bone, 1 unit above the node.
    ASSERT_EQ(skel->Posed().size(), 2u);
    const SpriteQuad& body = skel->Posed()[0];
    EXPECT_EQ(body.picture, "Tester/body");
    // Corner 0 is the low x, low y corner and corner 2 the one opposite: x is 10 plus or minus 1,
    // y is 1 plus or minus 1.
    EXPECT_NEAR(body.corners[0].x, 9, 1e-4);
    EXPECT_NEAR(body.corners[0].y, 0, 1e-4);
    EXPECT_NEAR(body.corners[2].x, 11, 1e-4);
    EXPECT_NEAR(body.corners[2].y, 2, 1e-4);
    EXPECT_EQ(skel->Posed()[1].order, 1);

    skel->GetAnimationState()->SetAnimation(0, "wave", false);
    // Wave lasts 1 s and does not loop, so after 2 s the component shows its held last frame.
    RunFor(2);
    EXPECT_NEAR(skel->Posed()[0].corners[0].x, 10 + 2 - 2, 1e-3);  // moved 2, scaled x2: half-width 2
}

TEST_F(SkeletonTest, ASkeletonShownAfterTheUpdatePhaseIsDrawnWhereItsNodeIsNow) {
    Node* node = Node::Create("Tester");
    auto* skel = node->AddComponent<WorldSkeleton>();
    skel->SetData(data);
    node->SetActive(false);
    // Moved and scaled while hidden (its canvas fitted to the screen, say), then shown between updates.
    node->SetPosition({10, 0, 0});
    node->SetLocalScale({0.5f, 0.5f, 1});
    // No frame runs between this call and the checks, so activation itself must pose the quads
    // anew; those made at the origin would be stale.
    node->SetActive(true);
    ASSERT_EQ(skel->Posed().size(), 2u);
    // The node's scale halves the model: the body bone sits 0.5 above the node and the quad
    // reaches 0.5 to each side, so the left edge is at 9.5 and the top at 1.
    EXPECT_NEAR(skel->Posed()[0].corners[0].x, 9.5f, 1e-4);
    EXPECT_NEAR(skel->Posed()[0].corners[2].y, 1, 1e-4);
}

TEST_F(SkeletonTest, AHiddenSlotIsNotPosed) {
    auto* skel = Node::Create("Tester")->AddComponent<WorldSkeleton>();
    skel->SetData(data);
    skel->GetSkeleton()->FindSlot("eyes")->attachment = "";
    // The slot was edited by hand outside a frame, so the quads are rebuilt explicitly. The eyes
    // drop out of the list altogether, which leaves one quad instead of two.
    skel->Pose();
    ASSERT_EQ(skel->Posed().size(), 1u);
    EXPECT_EQ(skel->Posed()[0].picture, "Tester/body");
}
