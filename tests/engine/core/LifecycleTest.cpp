/*
 * Pins down when components get their notifications: within a frame, on activation and enabling,
 * and through pause, quit and destruction. Most tests attach a Probe that writes into the
 * fixture's journal, run frames with Step, RunFrames or RunFor, and compare the journal with the
 * expected order. Calls that happen at once are checked before the next Step, deferred ones after
 * it. Small local components cover what a Probe cannot do, such as adding or destroying others
 * during Update.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Testing::Probe;
using Journal = std::vector<std::string>;

class LifecycleTest : public Testing::TestWorld {};

namespace {
// Records the frame points around the probe: routines and the end of the frame.
Routine EndOfFrameMarker(Journal* journal) {
    // The routine is suspended here and resumes after the frame's LateUpdate calls. It holds only
    // a pointer, so the journal has to outlive it.
    co_await EndOfFrame();
    journal->push_back("EndOfFrame");
}
}  // namespace

TEST_F(LifecycleTest, OneComponentSeesTheFrameInOrder) {
    Node* node = Node::Create("n");
    auto* probe = node->AddComponent<Probe>(&journal);
    probe->StartRoutine(EndOfFrameMarker(&journal));
    Step();
    // Destruction is deferred to the next Step, and that frame adds no second Update: the journal
    // goes straight from EndOfFrame to OnDisable.
    Destroy(node);
    Step();
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "EndOfFrame",
                                "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilFirstActivation) {
    Node* node = Node::Create("n");
    node->SetActive(false);
    node->AddComponent<Probe>(&journal);
    Step();
    EXPECT_TRUE(journal.empty());
    // Awake and OnEnable run inside this call; Start waits for the next frame.
    node->SetActive(true);
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable"}));
    Step();
    EXPECT_EQ(journal[2], "Start");
}

TEST_F(LifecycleTest, EnableAndDisableNotifyOncePerTransition) {
    Node* parent = Node::Create("p");
    Node* node = Node::Create("n", parent);
    auto* probe = node->AddComponent<Probe>(&journal);
    journal.clear();
    probe->SetEnabled(false);
    probe->SetEnabled(false);
    parent->SetActive(false);  // already disabled: nothing more
    probe->SetEnabled(true);   // node inactive: still nothing
    EXPECT_EQ(journal, (Journal{"OnDisable"}));
    // The probe was enabled while its parent was off, so only now are both conditions met and
    // OnEnable is due.
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"OnDisable", "OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartsWhenEnabled) {
    Node* node = Node::Create("n");
    auto* probe = node->AddComponent<Probe>(&journal);
    // Disabled before any frame has run, so Start is still owed and must come once, after the
    // probe is enabled again.
    probe->SetEnabled(false);
    RunFrames(3);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable", "OnDisable"}));
    probe->SetEnabled(true);
    Step();
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Start"), 1);
}

namespace {
class Spawner : public Component {
public:
    Journal* journal = nullptr;
    bool spawned = false;

protected:
    void Update() override {
        if (spawned) return;
        // Set so that later Updates return early and only one probe is ever added.
        spawned = true;
        GetNode()->AddComponent<Probe>(journal, "late");
    }
};
}  // namespace

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    Node* node = Node::Create("n");
    // The journal can be set after AddComponent because Spawner reads it only in Update.
    node->AddComponent<Spawner>()->journal = &journal;
    Step();
    EXPECT_EQ(journal, (Journal{"late:Awake", "late:OnEnable"}));
    Step();
    EXPECT_EQ(journal[2], "late:Start");
    EXPECT_EQ(journal[3], "late:Update");
}

TEST_F(LifecycleTest, BuildScopeLetsFieldsBeSetBeforeAwake) {
    struct ReadsOnAwake : Component {
        int value = 0;
        int seen = -1;
        void Awake() override { seen = value; }
    };
    ReadsOnAwake* c = nullptr;
    {
        // Holds Awake back until the scope ends at the closing brace, so value is already 7 when
        // the component reads it.
        BuildScope build;
        Node* node = Node::Create("n");
        c = node->AddComponent<ReadsOnAwake>();
        c->value = 7;
        EXPECT_EQ(c->seen, -1);
    }
    EXPECT_EQ(c->seen, 7);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeInStepsOfTwentyMilliseconds) {
    Node* node = Node::Create("n");
    auto* probe = node->AddComponent<Probe>();
    Step();  // Start; the fixed steps of this frame ran before it
    int before = probe->fixedUpdates;
    RunFor(1.0);
    // 1.0 s in steps of 0.02 s is 50; one more or less is allowed for time carried over between
    // frames.
    EXPECT_NEAR(probe->fixedUpdates - before, 50, 1);
    Time::SetTimeScale(0);
    before = probe->fixedUpdates;
    RunFor(1.0);
    EXPECT_EQ(probe->fixedUpdates, before);
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryLiveComponent) {
    Node::Create("a")->AddComponent<Probe>(&journal, "a");
    Node* b = Node::Create("b");
    b->AddComponent<Probe>(&journal, "b");
    DontDestroyOnLoad(b);
    journal.clear();
    world().SetPaused(true);
    world().SetPaused(false);
    world().Quit();
    // Sorted because the order between nodes is not part of this check, only that each call
    // arrives once per node.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Journal{"a:Pause", "a:Quit", "a:Resume", "b:Pause", "b:Quit", "b:Resume"}));
    EXPECT_TRUE(world().QuitRequested());
}

TEST_F(LifecycleTest, TimeCountsFramesScaledAndUnscaledSeconds) {
    // 60 frames of 1/60 s make 1.0 s unscaled, but 0.5 s of game time at this scale.
    Time::SetTimeScale(0.5f);
    RunFrames(60);
    EXPECT_EQ(Time::FrameCount(), 60u);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-6);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateGetsNoMoreCallsThatFrame) {
    struct Killer : Component {
        Node* victim = nullptr;
        void Update() override { Destroy(victim); }
    };
    auto* killer = Node::Create("killer")->AddComponent<Killer>();  // updates before the victim
    Node* victim = Node::Create("victim");
    victim->AddComponent<Probe>(&journal);
    // victim is still null in this frame, so Destroy gets a null pointer and the probe has one
    // full Update and LateUpdate. In the next frame the killer acts first, so both counts stay at
    // 1.
    Step();
    killer->victim = victim;
    Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Update"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "LateUpdate"), 1);
    EXPECT_EQ(journal.back(), "OnDestroy");
}
