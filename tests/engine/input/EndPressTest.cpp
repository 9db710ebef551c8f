// Ending a press from code: the held node gets its pointer-up once and nothing more of that touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// Events are recorded as "name:event" in one journal, so a single comparison checks their order as
// well as which ones came.
class EndPressTest : public Testing::TestWorld {
protected:
    EndPressTest() {
        ui_ = Node::Create("UI");
        ui_->AddComponent<CanvasScaler>()->referenceResolution = {2208, 1242};
        ui_->AddComponent<Canvas>();
    }
    Node* Logged(const char* name, Vec3 at) {
        Node* n = Node::Create(name, ui_);
        n->AddComponent<Image>();
        RectTransform::Ensure(n)->SetSizeDelta({100, 100});
        n->SetPosition(at);
        auto* t = n->AddComponent<EventTrigger>();
        const std::pair<EventTriggerType, const char*> kinds[] = {
            {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
            {EventTriggerType::PointerClick, "click"}, {EventTriggerType::Drag, "drag"},
            {EventTriggerType::EndDrag, "end"},        {EventTriggerType::Drop, "drop"}};
        for (auto [type, word] : kinds) {
            // The listener outlives this loop and the `name` argument, so it holds its own copies
            // of both words.
            t->AddListener(type, [this, who = std::string(name), w = std::string(word)](PointerEventData&) {
                journal.push_back(who + ":" + w);
            });
        }
        return n;
    }
    Node* ui_ = nullptr;
};

TEST_F(EndPressTest, MidDragTheNodeGetsOneUpAndNothingMore) {
    Node* a = Logged("A", {0, 0, 0});
    input().PressAt({0, 0, 0});
    // This move starts a drag on A. BeginDrag has no listener here, so the journal shows just
    // "A:drag" for it.
    input().MoveTo({1, 0, 0});
    EXPECT_TRUE(Input::EndPress(a));
    EXPECT_TRUE(Input::PointerHeld());  // the finger is still down
    input().MoveTo({0, 0, 0});
    input().ReleaseAt({0, 0, 0});
    // A also listens for click, end and drop. Their absence, and the lack of a second "A:drag" for
    // the move back, show that the rest of the touch no longer reaches A.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:down", "A:drag", "A:up"}));
    EXPECT_FALSE(Input::EndPress(a));  // no touch any more
}

TEST_F(EndPressTest, APressWithoutDragIsNoLongerAClick) {
    Node* a = Logged("A", {0, 0, 0});
    input().PressAt({0, 0, 0});
    EXPECT_TRUE(Input::EndPress(a));
    input().ReleaseAt({0, 0, 0});
    // The last test plays the same press and release without a successful EndPress, and there the
    // click does come.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:down", "A:up"}));
}

TEST_F(EndPressTest, ATouchHeldByAnotherNodeIsLeftAlone) {
    Node* a = Logged("A", {0, 0, 0});
    Logged("B", {3, 0, 0});
    EXPECT_FALSE(Input::EndPress(a));  // nothing held
    input().PressAt({3, 0, 0});
    // A refused call must leave no trace: B still holds the touch and goes on to its normal up and
    // click.
    EXPECT_FALSE(Input::EndPress(a));
    input().ReleaseAt({3, 0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"B:down", "B:up", "B:click"}));
}

}  // namespace
