#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/Node.h"
#include "engine/ui/CircularScrollList.h"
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
