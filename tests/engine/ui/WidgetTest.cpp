// Text markup and buttons: colour tags, click listeners, press feedback and interactable groups.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

// Nested colour tags act as a stack: the inner tag overrides red for c, and the two closing tags
// bring back the base colour for d. That gives four runs on the first line (a, b, c, d) and one on
// the second.
TEST(Text, ColourTagsSplitRunsAndLinesSplitOnNewlines) {
    const Color base = Color::White();
    const auto lines = Text::Parse("a<color=red>b<color=#00FF0080>c</color></color>d\n<b>e", true, base);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][0].text, "a");
    EXPECT_EQ(lines[0][1].color, Color::Hex(0xFF0000));
    EXPECT_EQ(lines[0][2].text, "c");
    // The alpha pair 80 is hex for 128, so the expected alpha is about 0.502.
    EXPECT_NEAR(lines[0][2].color.a, 128 / 255.0f, 1e-3f);
    EXPECT_EQ(lines[0][3].color, base);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_EQ(lines[1][0].text, "<b>e");  // tags other than colour stay as text
    // With the second argument false the colour tag is not parsed and stays in the run's text.
    EXPECT_EQ(Text::Parse("<color=red>x", false, base)[0][0].text, "<color=red>x");
}

class ButtonTest : public Testing::TestWorld {
protected:
    ButtonTest() {
        Screen::SetSize(1280, 720);
        Node* ui = Node::Create("UI");
        ui->AddComponent<Canvas>()->Refresh();
        Node* n = Node::Create("Btn", ui);
        image = n->AddComponent<Image>();
        RectTransform::Of(n)->SetSizeDelta({200, 100});
        button = n->AddComponent<Button>();
        Step();
    }
    Image* image;
    Button* button;
};

TEST_F(ButtonTest, ListenersCanBeRemovedOneByOneOrAll) {
    int a = 0, b = 0;
    const uint64_t first = button->onClick.AddListener([&] { ++a; });
    button->onClick.AddListener([&] { ++b; });
    input().Tap("UI/Btn");
    button->onClick.RemoveListener(first);
    input().Tap("UI/Btn");
    button->onClick.RemoveAllListeners();
    input().Tap("UI/Btn");
    // The first listener hears one tap and the second hears two; the third tap comes after
    // RemoveAllListeners and changes neither count.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(ButtonTest, DarkensWhileHeldAndOnlyWhenInteractable) {
    input().Press("UI/Btn");
    EXPECT_EQ(image->stateTint, button->pressedTint);
    input().Release("UI/Btn");
    EXPECT_EQ(image->stateTint, Color::White());

    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The group sits on the parent, so the button is switched off through its ancestor while its
    // own settings stay untouched.
    button->GetNode()->GetParent()->AddComponent<CanvasGroup>()->interactable = false;
    input().Press("UI/Btn");
    EXPECT_EQ(image->stateTint, Color::White());
    input().Release("UI/Btn");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, CopiesStartWithoutTheOriginalsListeners) {
    int original = 0, copy = 0;
    button->onClick.AddListener([&] { ++original; });
    auto* trigger = button->GetNode()->AddComponent<EventTrigger>();
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++original; });
    Node* clone = Instantiate(*button->GetNode(), button->GetNode()->GetParent());
    clone->name = "Clone";
    // Moves the copy clear of the 100-unit-high original, so the tap below lands on the copy
    // alone.
    RectTransform::Of(clone)->SetAnchoredPosition({0, 300});
    clone->GetComponent<Button>()->onClick.AddListener([&] { ++copy; });
    // The copied trigger still reports the PointerDown entry, yet the listener behind it is not
    // carried over: the tap includes a press, and original stays 0.
    EXPECT_TRUE(clone->GetComponent<EventTrigger>()->Handles(EventTriggerType::PointerDown));
    input().Tap("UI/Clone");
    EXPECT_EQ(original, 0);
    EXPECT_EQ(copy, 1);
}
