// Drag items, their boundary, the stand-alone axis-locked drag and the drop areas, played with touches
// on a small canvas. The default camera sits at the origin with half-height 5 on a 1280 x 720 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/toolkit/ActionLibDragObject.h"
#include "game/toolkit/DragObject.h"
#include "game/toolkit/RectDetection.h"
#include "tests/support/TestWorld.h"

using Engine::Vec3;

namespace {

// An item class as the mini-games write them: the base first, then its own reaction.
class RecordingItem : public DragObject {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void OnPointerDown(Engine::PointerEventData& data) override {
        DragObject::OnPointerDown(data);
        journal->push_back("down");
    }
    void OnPointerDrag(Engine::PointerEventData& data) override {
        DragObject::OnPointerDrag(data);
        journal->push_back("drag");
    }
    void OnPointerUp(Engine::PointerEventData& data) override {
        DragObject::OnPointerUp(data);
        journal->push_back("up");
    }
};

class DragObjectTest : public Testing::TestWorld {
protected:
    // The canvas wakes (and takes its scale) before any item is placed in world units.
    DragObjectTest() {
        canvas_ = Engine::Node::Create("UI");
        canvas_->AddComponent<Engine::CanvasScaler>()->referenceResolution = {2208, 1242};
        canvas_->AddComponent<Engine::Canvas>();
    }
    // A canvas with a 100 x 100 unit picture at world `at` carrying a trigger, built inside one build so
    // fields are set before the components wake.
    Engine::Node* Picture(const char* name, Vec3 at) {
        Engine::Node* n = Engine::Node::Create(name, Canvas());
        n->AddComponent<Engine::Image>();
        Engine::RectTransform::Ensure(n)->SetSizeDelta({100, 100});
        n->SetPosition(at);
        return n;
    }
    Engine::Node* Canvas() const { return canvas_; }
    // Markers in the holder order: Up's y, Down's y, Left's x, Right's x.
    Engine::Node* Holder(float up, float down, float left, float right) {
        Engine::Node* holder = Engine::Node::Create("Boundary");
        const Vec3 at[] = {{0, up, 0}, {0, down, 0}, {left, 0, 0}, {right, 0, 0}};
        for (Vec3 p : at) Engine::Node::Create("Marker", holder)->SetPosition(p);
        return holder;
    }
    RecordingItem* Item(Vec3 at, Engine::Node* holder = nullptr) {
        Engine::BuildScope build;
        Engine::Node* n = Picture("Soap", at);
        auto* item = n->AddComponent<RecordingItem>();
        item->journal = &journal;
        item->eventTrigger = n->AddComponent<Engine::EventTrigger>();
        item->boundaryHolder = holder;
        return item;
    }
    static Vec3 At(const DragObject* item) { return item->GetNode()->Position(); }

    Engine::Node* canvas_ = nullptr;
};

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(DragObjectTest, TheGrabbedPointStaysUnderTheFingerWithoutABoundary) {
    RecordingItem* item = Item({1, 1, 0});
    input().PressAt({1.2f, 0.9f, 0});
    ExpectNear(item->deltaVt, {-0.2f, 0.1f, 0});
    EXPECT_EQ(item->deltaVt.z, 0);
    for (Vec3 finger : {Vec3{2, 2, 0}, Vec3{-4, -3, 0}, Vec3{6, 4.5f, 0}}) {
        input().MoveTo(finger);
        ExpectNear(At(item), finger + Vec3{-0.2f, 0.1f, 0});
    }
    input().ReleaseAt({6, 4.5f, 0});
    ExpectNear(At(item), {5.8f, 4.6f, 0});  // stays where it was let go
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    ExpectNear(item->starPos, {1, 1, 0});
}

TEST_F(DragObjectTest, TheBoundaryClampsEachSideAndTheOffsetComesBack) {
    // Up 2, Down -1, Left -3, Right 3; grabbed 0.3 right of its centre (the item is 0.8 units wide).
    RecordingItem* item = Item({0, 0, 0}, Holder(2, -1, -3, 3));
    input().PressAt({0.3f, 0, 0});
    struct Case {
        Vec3 finger, expected;
    };
    const Case cases[] = {
        {{-6, 0.5f, 0}, {-3, 0.5f, 0}},      // past Left
        {{9, 0.5f, 0}, {3, 0.5f, 0}},        // past Right
        {{1.5f, 4, 0}, {1.2f, 2, 0}},        // past Up
        {{1.5f, -4, 0}, {1.2f, -1, 0}},      // past Down
        {{9, -4, 0}, {3, -1, 0}},            // a corner
        {{5, 1, 0}, {3, 1, 0}},              // sliding along Right
        {{1.5f, 1.5f, 0}, {1.2f, 1.5f, 0}},  // back inside: the offset again
    };
    for (const Case& c : cases) {
        input().MoveTo(c.finger);
        ExpectNear(At(item), c.expected);
    }
}

TEST_F(DragObjectTest, UpsideDownMarkersEndOnOneLimitByTheOrderOfTheTests) {
    // Up -1 below Down 2, Left 3 right of Right -3: below Down gives Down, else above Up gives Up.
    Engine::Node* holder = Holder(-1, 2, 3, -3);
    RecordingItem* item = Item({0, 0, 0}, holder);
    holder->GetChild(0)->SetPosition({0, 4, 0});  // read once at creation; moving a marker later is ignored
    input().PressAt({0, 0, 0});
    input().MoveTo({0, 0.5f, 0});
    ExpectNear(At(item), {3, 2, 0});
    input().MoveTo({4, 3, 0});
    ExpectNear(At(item), {-3, -1, 0});
    EXPECT_EQ(item->playerBoundary.Up, -1);
}

TEST_F(DragObjectTest, ADisabledTriggerDeliversNothingAlsoMidDrag) {
    RecordingItem* item = Item({0, 0, 0});
    item->SetAble(false);
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 1, 0});
    input().ReleaseAt({1, 1, 0});
    EXPECT_TRUE(journal.empty());
    ExpectNear(At(item), {0, 0, 0});

    item->SetAble(true);
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 0, 0});
    item->SetAble(false);
    input().MoveTo({2, 0, 0});
    input().ReleaseAt({2, 0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "drag"}));
    ExpectNear(At(item), {1, 0, 0});

    journal.clear();
    item->GetNode()->SetPosition({2, 0, 0});
    item->ReInit();  // enables again and takes the new place as its start
    ExpectNear(item->starPos, {2, 0, 0});
    input().PressAt({2, 0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"down"}));
}

TEST_F(DragObjectTest, ReturnOnThePlainItemLeavesItAndNeverCallsBack) {
    RecordingItem* item = Item({1, 0, 0});
    bool called = false;
    item->Return([&called] { called = true; });
    RunFrames(3);
    EXPECT_FALSE(called);
    ExpectNear(At(item), {1, 0, 0});
}

TEST_F(DragObjectTest, StopTriggerMidDragEndsThePressAsIfTheFingerLifted) {
    RecordingItem* item = Item({0, 0, 0});
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 0, 0});
    item->StopTrigger();
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_TRUE(item->isStop);
    EXPECT_FALSE(item->EventTrigger()->Enabled());

    // Even handed back at once, the finger still down drags and releases nothing into it.
    item->ReInit();
    EXPECT_FALSE(item->isStop);
    input().MoveTo({2, 1, 0});
    input().ReleaseAt({2, 1, 0});
    EXPECT_EQ(journal.size(), 3u);
    ExpectNear(At(item), {1, 0, 0});

    // The next press is the child's again.
    input().PressAt({1, 0, 0});
    input().MoveTo({1, 2, 0});
    ExpectNear(At(item), {1, 2, 0});
}

TEST_F(DragObjectTest, StopTriggerWithoutAPressDoesNothing) {
    RecordingItem* item = Item({0, 0, 0});
    RecordingItem* other = Item({3, 0, 0});
    input().PressAt({3, 0, 0});  // the finger holds another item
    item->StopTrigger();
    EXPECT_FALSE(item->isStop);
    EXPECT_TRUE(item->EventTrigger()->Enabled());
    input().MoveTo({3, 1, 0});
    ExpectNear(At(other), {3, 1, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "drag"}));
}

TEST_F(DragObjectTest, ATriggerThatOutlivesItsItemCallsNothing) {
    Engine::Node* pad = Picture("Pad", {0, 0, 0});
    auto* trigger = pad->AddComponent<Engine::EventTrigger>();
    Engine::Node* holder = Engine::Node::Create("ItemHolder");
    RecordingItem* item = nullptr;
    {
        Engine::BuildScope build;
        item = holder->AddComponent<RecordingItem>();
        item->journal = &journal;
        item->eventTrigger = trigger;
    }
    Engine::Destroy(holder);
    RunFrames(1);
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 0, 0});
    input().ReleaseAt({1, 0, 0});
    EXPECT_TRUE(journal.empty());
}

// ---- the stand-alone drag

class AxisDragTest : public DragObjectTest {
protected:
    Veko::ActionLib::DragObject* Axis(Vec3 at) {
        Engine::BuildScope build;
        Engine::Node* n = Picture("Slider", at);
        auto* drag = n->AddComponent<Veko::ActionLib::DragObject>();
        drag->eventTrigger = n->AddComponent<Engine::EventTrigger>();
        return drag;
    }
    static size_t Listeners(const Veko::ActionLib::DragObject* d, Engine::EventTriggerType type) {
        size_t n = 0;
        for (auto& e : d->EventTrigger()->triggers) n += e.eventID == type ? e.callback.Count() : 0;
        return n;
    }
};

TEST_F(AxisDragTest, LockedAxesAndTheDragSwitch) {
    auto* drag = Axis({0, 0, 0});
    RunFrames(1);  // registers itself when first active
    ASSERT_TRUE(drag->isInit);
    input().PressAt({0.3f, 0, 0});
    drag->SetHorizontal(false);
    input().MoveTo({2.3f, 1, 0});
    ExpectNear(drag->GetNode()->Position(), {0, 1, 0});
    drag->SetHorizontal(true);
    drag->SetVertical(false);
    input().MoveTo({1.3f, 3, 0});
    ExpectNear(drag->GetNode()->Position(), {1, 1, 0});
    ExpectNear(drag->pos, {1, 1, 0});
    drag->SetIsDragable(false);
    input().MoveTo({4, 4, 0});
    input().ReleaseAt({4, 4, 0});
    ExpectNear(drag->GetNode()->Position(), {1, 1, 0});
    // Not dragable at the press: the offset is not taken either.
    input().PressAt({1.3f, 1.3f, 0});
    EXPECT_NEAR(drag->deltaVt.x, -0.3f, 1e-3f);
    EXPECT_NEAR(drag->deltaVt.y, 0, 1e-3f);
}

TEST_F(AxisDragTest, InitRegistersOnceAndAgainAfterRemoval) {
    auto* drag = Axis({0, 0, 0});
    drag->isInitAwake = false;
    RunFrames(1);
    EXPECT_EQ(Listeners(drag, Engine::EventTriggerType::Drag), 0u);
    drag->Init();
    drag->Init();
    EXPECT_EQ(Listeners(drag, Engine::EventTriggerType::PointerDown), 1u);
    EXPECT_EQ(Listeners(drag, Engine::EventTriggerType::Drag), 1u);
    EXPECT_EQ(Listeners(drag, Engine::EventTriggerType::PointerUp), 0u);
    drag->RemoveAllListener();
    EXPECT_EQ(Listeners(drag, Engine::EventTriggerType::Drag), 0u);
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 1, 0});
    ExpectNear(drag->GetNode()->Position(), {0, 0, 0});
    input().ReleaseAt({1, 1, 0});
    drag->Init();
    input().PressAt({0, 0, 0});
    input().MoveTo({1, 1, 0});
    ExpectNear(drag->GetNode()->Position(), {1, 1, 0});
}

TEST_F(AxisDragTest, ACopyRegistersItsOwnListeners) {
    auto* drag = Axis({0, 0, 0});
    RunFrames(1);
    ASSERT_TRUE(drag->isInit);
    Engine::Node* copy = Engine::Instantiate(*drag->GetNode(), Canvas());
    copy->SetPosition({3, 0, 0});
    RunFrames(1);
    auto* copied = copy->GetComponent<Veko::ActionLib::DragObject>();
    EXPECT_EQ(Listeners(copied, Engine::EventTriggerType::Drag), 1u);
    input().PressAt({3, 0, 0});
    input().MoveTo({3, 2, 0});
    ExpectNear(copy->Position(), {3, 2, 0});
    ExpectNear(drag->GetNode()->Position(), {0, 0, 0});
}

// ---- drop areas

class RectDetectionTest : public DragObjectTest {};

TEST_F(RectDetectionTest, EdgesSnapshotAndNearestPoint) {
    // 200 x 100 canvas units at world (1, 2) with 0.01 world units per canvas unit: x [0, 2), y [1.5, 2.5).
    Engine::Node* area = Picture("Area", {1, 2, 0});
    Engine::RectTransform::Of(area)->SetSizeDelta({200, 100});
    Veko::ActionLib::RectDetection detection(Engine::RectTransform::Of(area), 0.01f);
    struct Case {
        Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 2, 0}, true},  {{1, 1.5f, 0}, true},    {{0, 1.5f, 0}, true},   // left, bottom, corner
        {{2, 2, 0}, false}, {{1, 2.5f, 0}, false},   {{2, 2.5f, 0}, false},  // right, top, corner
        {{1, 2, 9}, true},  {{-0.01f, 2, 0}, false}, {{1.99f, 2.49f, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detection.CheckIn(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    ExpectNear(detection.NearPos({5, 0, 3}), {2, 1.5f, 0});
    EXPECT_EQ(detection.NearPos({5, 0, 3}).z, 3);
    ExpectNear(detection.NearPos({0.5f, 2, 0}), {0.5f, 2, 0});

    // A snapshot: the area moving later changes nothing until ChangeRect.
    area->SetPosition({5, 5, 0});
    EXPECT_TRUE(detection.CheckIn(Vec3{1, 2, 0}));
    EXPECT_FALSE(detection.CheckIn(area));
    detection.ChangeRect(Engine::RectTransform::Of(area));
    EXPECT_TRUE(detection.CheckIn(Engine::RectTransform::Of(area)));
    EXPECT_FALSE(detection.CheckIn(Vec3{1, 2, 0}));
}

TEST_F(RectDetectionTest, OnlyTheItemsPivotCounts) {
    Engine::Node* area = Picture("Area", {0, 0, 0});
    // The canvas root's scale turns canvas units into world units, as the phases build it.
    const float scaler = Canvas()->LocalScale().x;
    Veko::ActionLib::RectDetection detection(Engine::RectTransform::Of(area), scaler);
    EXPECT_NEAR(detection.rect.width, 100 * scaler, 1e-5f);
    // An item overlapping the area's edge with its centre outside does not count.
    RecordingItem* item = Item({100 * scaler * 0.9f, 0, 0});
    EXPECT_FALSE(detection.CheckIn(item->RectTrans()));
    item->GetNode()->SetPosition({100 * scaler * 0.4f, 0, 0});
    EXPECT_TRUE(detection.CheckIn(item->RectTrans()));
}

}  // namespace
