/*
 * Exercises event delivery through the integer-key and record-type channels of one dispatcher, and
 * through a stand-alone observer. Listeners write a word to the fixture's journal when called, so
 * comparing the journal with a list shows who was called, how often and in what order. A test
 * registers callbacks, dispatches, changes the registrations or the node that owns a listener, and
 * often dispatches again. The last tests use the extension functions, which tie a registration to
 * a component's activity or lifetime.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/Node.h"
#include "game/framework/EventDispatcher.h"
#include "game/framework/EventListener.h"
#include "tests/support/TestWorld.h"

using Veko::Callback;
using Veko::EventDispatcher;
using Veko::EventKey;
using Veko::Observer::EventObserver;

namespace {

// Target for bound member functions that is not a component. The journal is borrowed and must
// outlive the counter; the name tells two counters apart in it.
struct Counter {
    std::vector<std::string>* journal;
    std::string name;
    void Hit() { journal->push_back(name); }
    void Other() { journal->push_back(name + ".other"); }
    // The cast throws std::bad_any_cast unless the payload is exactly an int, so tests that
    // register this one dispatch ints.
    void Value(const std::any& v) { journal->push_back(name + "=" + std::to_string(std::any_cast<int>(v))); }
};

// A plain function has no object to hold the journal, so FreeHit reaches it through this pointer.
// SetUp sets it anew because gtest builds a fresh fixture object for each test.
std::vector<std::string>* gFreeJournal = nullptr;
void FreeHit() {
    gFreeJournal->push_back("free");
}

// A listener that lives on a node, for tests about destroyed and inactive owners. The journal must
// be set before an event arrives, since both handlers dereference it.
struct Listening : Engine::Component {
    std::vector<std::string>* journal = nullptr;
    void OnFace() { journal->push_back(name + ":face"); }
    void OnTeeth(const EventKey::Sleep_FinishTeethCleanFirst&) { journal->push_back(name + ":teeth"); }
};

// The default of -1 tells a record the dispatcher built itself from one a test filled in.
struct Record : Veko::IEventParams {
    int value = -1;
};

class EventBusTest : public Testing::TestWorld {
protected:
    EventDispatcher& bus() { return *EventDispatcher::Instance(); }
    void SetUp() override { gFreeJournal = &journal; }
};

}  // namespace

TEST_F(EventBusTest, RegisteringAnEqualCallbackAgainReplacesIt) {
    Counter a{&journal, "a"};
    // Lambdas cannot be compared, so equality rests on the identity Make gives: copies of this
    // variable are equal to each other.
    auto anonymous = Callback<>::Make([this] { journal.push_back("lambda"); });
    bus().RegisterListener(1, Veko::Bind(&a, &Counter::Hit));
    bus().RegisterListener(1, Veko::Bind(&a, &Counter::Hit));
    bus().RegisterListener(1, Callback<>(&FreeHit));
    bus().RegisterListener(1, Callback<>(&FreeHit));
    bus().RegisterListener(1, anonymous);
    bus().RegisterListener(1, anonymous);
    bus().RegisterListener(1, Callback<>::Make([this] { journal.push_back("lambda"); }));  // a new identity
    // Seven registrations leave four callbacks: each repeated pair counts once, and the separately
    // made lambda adds its own entry.
    bus().Dispatch(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "free", "lambda", "lambda"}));
}

TEST_F(EventBusTest, DifferentFunctionsOrObjectsAreDifferentCallbacks) {
    Counter a{&journal, "a"}, b{&journal, "b"};
    bus().RegisterListener(1, Veko::Bind(&a, &Counter::Hit));
    bus().RegisterListener(1, Veko::Bind(&a, &Counter::Other));
    bus().RegisterListener(1, Veko::Bind(&b, &Counter::Hit));
    bus().RegisterListener(1, Veko::Bind(&a, &Counter::Value));
    // Callbacks without a parameter are called even when there is a payload; only Value sees the
    // 5.
    bus().Dispatch(1, 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a.other", "b", "a=5"}));
}

TEST_F(EventBusTest, AnEqualCallbackRemovesOnlyItsOwnForm) {
    Counter a{&journal, "a"};
    bus().RegisterListener(2, Veko::Bind(&a, &Counter::Hit));
    bus().RegisterListener(2, Veko::Bind(&a, &Counter::Value));
    // A freshly bound callback is enough for removal, because it equals the registered one in
    // object and function. Value on the same object stays.
    bus().RemoveListener(2, Veko::Bind(&a, &Counter::Hit));
    bus().Dispatch(2, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a=3"}));
    bus().RemoveListener(2, Veko::Bind(&a, &Counter::Value));
    bus().RemoveListener(2, Veko::Bind(&a, &Counter::Value));  // not there any more: nothing happens
    bus().Dispatch(2, 3);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(EventBusTest, RemovingAKeyOrDispatchingAnUnknownOneCallsNothing) {
    Listening probe;
    probe.journal = &journal;
    bus().RegisterListener<EventKey::Sleep_FinishFaceClean>(Veko::Bind(&probe, &Listening::OnFace));
    bus().RemoveListener<EventKey::Sleep_FinishFaceClean>();
    bus().Dispatch<EventKey::Sleep_FinishFaceClean>();
    bus().Dispatch(99);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(EventBusTest, RemoveAllListenerEmptiesOnlyTheTypedChannel) {
    Counter a{&journal, "a"};
    Listening probe;
    probe.journal = &journal;
    bus().RegisterListener(7, Veko::Bind(&a, &Counter::Hit));
    bus().RegisterListener<EventKey::Sleep_FinishFaceClean>(Veko::Bind(&probe, &Listening::OnFace));
    bus().RemoveAllListener();
    bus().Dispatch<EventKey::Sleep_FinishFaceClean>();
    // Key 7 belongs to the integer channel, so its listener is still there after
    // RemoveAllListener.
    bus().Dispatch(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(EventBusTest, TheTypedChannelPassesTheRecordAndADefaultOneWithoutIt) {
    std::vector<int> seen;
    auto cb = Callback<const Record&>::Make([&](const Record& r) { seen.push_back(r.value); });
    // No key is named: the callback's parameter type selects the event.
    bus().RegisterListener(cb);
    Record r;
    r.value = 42;
    bus().Dispatch(r);
    bus().Dispatch<Record>();
    EXPECT_EQ(seen, (std::vector<int>{42, -1}));
}

// The outer dispatch calls first and self with 0, skipping the removed second. The nested dispatch
// then calls first, self with 1 and late, which is registered by that time. Back in the outer
// dispatch late is still not called, so it appears once.
TEST_F(EventBusTest, DispatchSurvivesListenersThatChangeTheListeners) {
    EventObserver<int, int> observer;
    using Fn = Callback<const int&>;
    // Declared before first is made because its lambda captures them by reference; they only need
    // their values by the time it runs.
    Fn second, late;
    late = Fn::Make([&](const int&) { journal.push_back("late"); });
    Fn first = Fn::Make([&](const int&) {
        journal.push_back("first");
        observer.RemoveListener(1, second);  // not called any more, even in this dispatch
        observer.RegisterListener(1, late);  // first called by the next dispatch
    });
    second = Fn::Make([&](const int&) { journal.push_back("second"); });
    Fn self;
    self = Fn::Make([&](const int& depth) {
        journal.push_back("self" + std::to_string(depth));
        observer.RegisterListener(1, self);  // replaces the running callback with an equal one
        // The nested dispatch passes 1, so the recursion ends after one level.
        if (depth == 0) observer.Dispatch(1, 1);
    });
    observer.RegisterListener(1, first);
    observer.RegisterListener(1, second);
    observer.RegisterListener(1, self);
    observer.Dispatch(1, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "self0", "first", "self1", "late"}));

    journal.clear();
    Fn wipe = Fn::Make([&](const int&) {
        journal.push_back("wipe");
        observer.RemoveListener(1);
    });
    observer.RegisterListener(2, wipe);
    // Clears key 1 of the listeners from the first half as well as wipe under key 2; otherwise
    // they would write to the journal below.
    observer.RemoveAllListener();
    observer.RegisterListener(1, wipe);
    observer.RegisterListener(1, second);
    observer.Dispatch(1, 0);
    observer.Dispatch(1, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"wipe"}));
    // Once its last listener is removed the key itself is gone, not kept with an empty list.
    EXPECT_FALSE(observer.HasKey(1));
}

TEST_F(EventBusTest, ACallbackOnADestroyedComponentIsNeverCalled) {
    Engine::Node* node = Engine::Node::Create("Phase");
    auto* phase = node->AddComponent<Listening>();
    phase->journal = &journal;
    phase->name = "phase";
    bus().RegisterListener<EventKey::Sleep_FinishFaceClean>(Veko::Bind(phase, &Listening::OnFace));
    Engine::Destroy(node);
    // Raised before any frame has run since Destroy, and again after one: neither may reach the
    // component, though nobody removed the listener.
    bus().Dispatch<EventKey::Sleep_FinishFaceClean>();
    RunFrames(1);
    bus().Dispatch<EventKey::Sleep_FinishFaceClean>();
    EXPECT_TRUE(journal.empty());
    // The dead entry must also leave the list, not merely be skipped.
    EXPECT_EQ(bus().ParamsEventObserver()->ListenerCount<EventKey::Sleep_FinishFaceClean>(), 0u);
}

TEST_F(EventBusTest, AnUntilDisableListenerFollowsItsNodesActivity) {
    Engine::Node* node = Engine::Node::Create("Bathroom");
    auto* phase = node->AddComponent<Listening>();
    phase->journal = &journal;
    phase->name = "p";
    // Without a last argument the listener follows the node's activity. The middle raise is
    // silent, and reactivating the node restores delivery without a new registration.
    Veko::EventDispatcherExtension::RegisterListener<EventKey::Sleep_FinishFaceClean>(
        phase, Veko::Bind(phase, &Listening::OnFace));
    Veko::EventDispatcherExtension::RegisterListener<EventKey::Sleep_FinishTeethCleanFirst>(
        phase, Veko::Bind(phase, &Listening::OnTeeth));
    auto raise = [&] {
        bus().Dispatch<EventKey::Sleep_FinishFaceClean>();
        bus().Dispatch<EventKey::Sleep_FinishTeethCleanFirst>();
    };
    raise();
    node->SetActive(false);
    raise();
    node->SetActive(true);
    raise();
    EXPECT_EQ(journal, (std::vector<std::string>{"p:face", "p:teeth", "p:face", "p:teeth"}));
    // Both registrations share one helper component on the node.
    EXPECT_EQ(node->GetComponents<Veko::EvenDisableListener>().size(), 1u);
}

TEST_F(EventBusTest, AnUntilDestroyListenerKeepsReceivingWhileInactive) {
    Engine::Node* node = Engine::Node::Create("Bathroom");
    auto* phase = node->AddComponent<Listening>();
    phase->journal = &journal;
    phase->name = "p";
    Counter c{&journal, "c"};
    // The false selects the until-destroy form. The callback's target is a plain Counter, so only
    // phase decides how long the registration lasts.
    Veko::EventDispatcherExtension::RegisterListener(phase, 3, Veko::Bind(&c, &Counter::Hit), false);
    node->SetActive(false);
    Veko::EventDispatcherExtension::Dispatch(phase, 3);
    Engine::Destroy(node);
    RunFrames(1);
    bus().Dispatch(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"c"}));
}
