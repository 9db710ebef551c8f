#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
class CountBank : public ScrollBank {
public:
    explicit CountBank(int n) : count(n) {}
    int GetContentCount() override { return count; }
    std::shared_ptr<ScrollContent> GetListContent(int index) override {
        auto c = std::make_shared<ScrollContent>();
        c->Value = index;
        return c;
    }
    int count;
};

class RecordingBox : public ScrollBox {
public:
    std::vector<int>* shown = nullptr;
    int setUps = 0;
    void SetUp() override { ++setUps; }
    void ShowContent(const ScrollContent& content) override {
        ScrollBox::ShowContent(content);
        shown->push_back(content.Value);
    }
};
}  // namespace

class CircularScrollListTest : public Testing::TestWorld {
protected:
    CircularScrollList* Make(int boxes, int contents) {
        bank = std::make_unique<CountBank>(contents);
        Node* node = Node::Create("List");
        list = node->AddComponent<CircularScrollList>();
        list->spacing = 2;
        list->bank = bank.get();
        for (int i = 0; i < boxes; ++i)
            Node::Create("Box", node)->AddComponent<RecordingBox>()->shown = &shown;
        list->Refresh();
        return list;
    }
    // The box nearest the list's centre.
    ScrollBox* Centre() {
        ScrollBox* best = nullptr;
        for (auto& b : list->Boxes()) {
            if (!best ||
                std::abs(b->GetNode()->LocalPosition().x) < std::abs(best->GetNode()->LocalPosition().x)) {
                best = b.Get();
            }
        }
        return best;
    }
    std::unique_ptr<CountBank> bank;
    CircularScrollList* list = nullptr;
    std::vector<int> shown;
};

TEST_F(CircularScrollListTest, RefreshSetsUpEveryBoxAndCentresIndexZero) {
    Make(5, 7);
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(Centre()->shownIndex, 0);
    EXPECT_EQ(Centre()->GetNode()->LocalPosition().x, 0);
    for (auto& b : list->Boxes()) EXPECT_EQ(static_cast<RecordingBox*>(b.Get())->setUps, 1);
}

TEST_F(CircularScrollListTest, ATurnOfTheRingShowsEachIndexOnceInEitherDirection) {
    for (float direction : {-1.0f, 1.0f}) {
        Make(5, 7);
        shown.clear();
        // Scroll by the whole bank (7 boxes of 2 units) in small steps.
        for (int i = 0; i < 140; ++i) list->ScrollBy(direction * 0.1f);
        std::map<int, int> times;
        for (int index : shown) ++times[index];
        EXPECT_EQ(times.size(), 7u) << direction;
        for (auto [index, n] : times) EXPECT_EQ(n, 1) << "index " << index << " direction " << direction;
        // The box now at the centre shows index 0 again: one full turn.
        EXPECT_EQ(Centre()->shownIndex, 0);
        Destroy(list->GetNode());
    }
}

TEST_F(CircularScrollListTest, BoxesStayInsideTheRingAndNextIndicesComeInAtTheEnd) {
    Make(4, 10);
    list->ScrollBy(-2);  // one box's width to the left
    for (auto& b : list->Boxes()) {
        EXPECT_GE(b->GetNode()->LocalPosition().x, -4);
        EXPECT_LT(b->GetNode()->LocalPosition().x, 4);
    }
    EXPECT_EQ(Centre()->shownIndex, 1);
    // Slots -2..1 at first; the box leaving on the left comes back on the right at slot 2.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.back(), 2);
    list->ScrollBy(8);  // a whole ring to the right: every box comes back once, on the left
    EXPECT_EQ(shown.size(), 9u);
    EXPECT_EQ(Centre()->shownIndex, 7);  // index 1 - 4 wraps to 7 of 10
}

TEST_F(CircularScrollListTest, ADragScrollsAndTheReleaseSnapsABoxToTheCentre) {
    Make(5, 7);
    list->BeginDrag({0, 0});
    list->Drag({-1.3f, 0});
    list->Drag({-2.6f, 0});
    EXPECT_NEAR(list->Offset(), -2.6f, 1e-5);
    list->EndDrag();
    RunFor(0.5);
    EXPECT_NEAR(list->Offset(), -2, 1e-5);
    EXPECT_NEAR(Centre()->GetNode()->LocalPosition().x, 0, 1e-5);
    EXPECT_EQ(Centre()->shownIndex, 1);
}

TEST_F(CircularScrollListTest, ADragThatBeginsOnABoxPictureDoesNotScroll) {
    Make(5, 7);
    list->BeginDrag({0, 0}, true);
    list->Drag({-3, 2});
    list->Drag({-6, 4});  // out of the list, towards a character
    list->EndDrag();
    RunFor(0.5);
    EXPECT_EQ(list->Offset(), 0);
    EXPECT_EQ(Centre()->shownIndex, 0);
}

TEST_F(CircularScrollListTest, AVerticalListScrollsAlongY) {
    Make(3, 3);
    list->axis = CircularScrollList::Axis::Vertical;
    list->Refresh();
    list->BeginDrag({0, 0});
    list->Drag({5, 2});
    EXPECT_NEAR(list->Offset(), 2, 1e-5);
}

// The list on a camera canvas at one canvas unit per screen pixel, played with touches: a 500 x 100 strip
// at the screen centre with a see-through background, five boxes 100 apart, each with an 80 x 80 picture.
class ScrollListTouchTest : public CircularScrollListTest {
protected:
    void MakeOnCanvas(CircularScrollList::Axis axis, bool picturesDrag) {
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        bank = std::make_unique<CountBank>(7);
        Node* node = Node::Create("List", canvas);
        auto* background = node->AddComponent<Image>();
        background->color = Color(0, 0, 0, 0);
        RectTransform::Of(node)->SetSizeDelta(axis == CircularScrollList::Axis::Horizontal ? Vec2{500, 100}
                                                                                           : Vec2{100, 500});
        list = node->AddComponent<CircularScrollList>();
        list->axis = axis;
        list->spacing = 100;
        list->bank = bank.get();
        for (int i = 0; i < 5; ++i) {
            Node* box = Node::Create("Box", node);
            box->AddComponent<RecordingBox>()->shown = &shown;
            Node* picture = Node::Create("Picture", box);
            picture->AddComponent<Image>();
            RectTransform::Of(picture)->SetSizeDelta({80, 80});
            if (picturesDrag) {
                // As a garment box does: the picture follows the finger.
                auto* trigger = picture->AddComponent<EventTrigger>();
                trigger->AddListener(EventTriggerType::Drag, [picture](PointerEventData& d) {
                    picture->SetPosition(Camera::ScreenToWorld(d.position));
                    ++pictureDrags;
                });
            }
        }
        list->Refresh();
        Step();  // canvas laid out
    }
    // A screen point `dx`, `dy` pixels from the screen centre.
    static Vec2 At(float dx, float dy) { return {640 + dx, 360 + dy}; }
    static inline int pictureDrags = 0;
};

TEST_F(ScrollListTouchTest, ADragOverTheListScrollsItByTheFingersTravelAndSnaps) {
    struct Case {
        CircularScrollList::Axis axis;
        Vec2 travel;      // pixels
        float expected;   // offset after the drag, list units (pixels here)
        int centreIndex;  // after the snap
    };
    for (const Case c : {Case{CircularScrollList::Axis::Horizontal, {-130, 40}, -130, 1},
                         Case{CircularScrollList::Axis::Vertical, {25, 260}, 260, 4}}) {
        MakeOnCanvas(c.axis, false);
        // Pressed on the background between two boxes' pictures, then moved in five steps.
        const Vec2 start = c.axis == CircularScrollList::Axis::Horizontal ? Vec2{50, 0} : Vec2{0, 50};
        ASSERT_EQ(Presentation::Of(world()).Raycast(At(start.x, start.y)), list->GetNode());
        input().PressScreen(At(start.x, start.y));
        for (int i = 1; i <= 5; ++i)
            input().MoveScreen(At(start.x + c.travel.x * i / 5, start.y + c.travel.y * i / 5));
        EXPECT_TRUE(list->Dragging());
        EXPECT_NEAR(list->Offset(), c.expected, 0.5f);
        input().ReleaseScreen(At(start.x + c.travel.x, start.y + c.travel.y));
        RunFor(0.5);
        EXPECT_NEAR(std::fmod(std::fabs(list->Offset()), 100.0f), 0, 1e-3);
        ScrollBox* centre = nullptr;
        for (auto& b : list->Boxes())
            if (b->GetNode()->LocalPosition().Length() < 1) centre = b.Get();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->shownIndex, c.centreIndex);
        Destroy(list->GetNode()->GetParent());
        Step();
    }
}

TEST_F(ScrollListTouchTest, APictureWithoutItsOwnDragScrollsTheListLikeTheBackground) {
    MakeOnCanvas(CircularScrollList::Axis::Horizontal, false);
    input().PressScreen(At(100, 0));  // on the picture right of the centre
    input().MoveScreen(At(40, 0));
    input().MoveScreen(At(-20, 0));
    EXPECT_NEAR(list->Offset(), -120, 0.5f);
    input().ReleaseScreen(At(-20, 0));
    RunFor(0.5);
    // A picture sticking out of a narrower strip is not over the list: pressing there scrolls nothing.
    RectTransform::Of(list->GetNode())->SetSizeDelta({300, 100});
    const float before = list->Offset();
    input().PressScreen(At(200, 0));
    input().MoveScreen(At(100, 0));
    input().ReleaseScreen(At(100, 0));
    EXPECT_EQ(list->Offset(), before);
}

TEST_F(ScrollListTouchTest, APictureDraggedOutOfTheListToACharacterLeavesTheListStill) {
    MakeOnCanvas(CircularScrollList::Axis::Horizontal, true);
    pictureDrags = 0;
    input().PressScreen(At(0, 0));  // on the centre box's picture
    input().MoveScreen(At(-60, 50));
    input().MoveScreen(At(-200, 250));  // out of the list, towards a character
    input().ReleaseScreen(At(-200, 250));
    RunFor(0.5);
    EXPECT_EQ(pictureDrags, 2);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(list->Offset(), 0);
}
