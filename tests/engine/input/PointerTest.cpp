// Pointer dispatch, as a table of touches played on one small scene: what each touch delivers, in order.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// The scene, in canvas units on a 2208 x 1242 canvas:
//   A (-400, 0) and B (400, 0): images with triggers logging every event type;
//   Btn (0, 300): a button;   Under (0, -300) with the group G's image GImg drawn over it;
//   Below (-600, -300) with Round over it: a disc whose transparent corners let touches through;
//   Spot: an overlay canvas with a spotlight, off until a case turns it on; its hole sits on Btn.
struct Stage {
    // Plain pointers into the scene. One case destroys A during its touch, and from then on `a`
    // must not be used.
    Node* ui;
    Node* a;
    Node* b;
    Button* button;
    CanvasGroup* group;
    Node* round;
    Node* spot;
    SpotlightMask* mask;
};

using Journal = std::vector<std::string>;

// Adds one listener for each event type in the table. They hold the journal by reference, so it
// must exist whenever an event is delivered. A listener that a case adds later runs after these,
// which is why "cleared" follows "A:up".
EventTrigger* Logged(Node* n, Journal& journal) {
    auto* t = n->AddComponent<EventTrigger>();
    const std::pair<EventTriggerType, const char*> kinds[] = {
        {EventTriggerType::PointerDown, "down"},   {EventTriggerType::PointerUp, "up"},
        {EventTriggerType::PointerClick, "click"}, {EventTriggerType::BeginDrag, "begin"},
        {EventTriggerType::Drag, "drag"},          {EventTriggerType::EndDrag, "end"},
        {EventTriggerType::Drop, "drop"}};
    for (auto [type, word] : kinds) {
        // The name is copied when the listener is added, so an entry does not need to read the
        // node again.
        t->AddListener(type, [&journal, name = n->name, w = std::string(word)](PointerEventData&) {
            journal.push_back(name + ":" + w);
        });
    }
    return t;
}

Node* Picture(Node* parent, const char* name, Vec2 pos, Vec2 size, Color color = Color::White()) {
    Node* n = Node::Create(name, parent);
    auto* image = n->AddComponent<Image>();
    image->color = color;
    RectTransform::Of(n)->SetSizeDelta(size);
    RectTransform::Of(n)->SetAnchoredPosition(pos);
    return n;
}

// Makes an opaque white disc on transparent corners. The centre lies between texels at 31.5: texel
// (0, 31) has squared distance 992.25 + 0.25 = 992.5, under 1024, so the disc reaches the sides.
// Texel (0, 0) has 1984.5 and stays transparent.
SpritePtr Disc() {
    TexturePtr t = Texture::Create(64, 64, "disc");
    auto* px = static_cast<uint8_t*>(t->Surface()->pixels);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            // Rows are stepped by the surface's pitch in bytes, which may be more than 64 * 4.
            uint8_t* p = px + y * t->Surface()->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = dx * dx + dy * dy < 32 * 32 ? 255 : 0;
        }
    }
    return Sprites::FromTexture(t, "disc");
}

// The order of creation matters: a later sibling lies over an earlier one, so Under must come
// before G, and Below before Round. Btn gets no event trigger, so its click is the one entry it
// can add to the journal.
Stage Build(Journal& journal) {
    Stage s{};
    s.ui = Node::Create("UI");
    s.ui->AddComponent<CanvasScaler>()->referenceResolution = {2208, 1242};
    s.ui->AddComponent<Canvas>()->Refresh();
    s.a = Picture(s.ui, "A", {-400, 0}, {200, 200});
    s.b = Picture(s.ui, "B", {400, 0}, {200, 200});
    Logged(s.a, journal);
    Logged(s.b, journal);
    Node* btn = Picture(s.ui, "Btn", {0, 300}, {240, 120});
    s.button = btn->AddComponent<Button>();
    s.button->onClick.AddListener([&journal] { journal.push_back("Btn:click"); });
    Logged(Picture(s.ui, "Under", {0, -300}, {200, 200}), journal);
    Node* g = Picture(s.ui, "G", {0, -300}, {200, 200});
    // G's own image takes no touches, which leaves GImg as the image that catches them and the
    // group's blocksRaycasts as the switch the cases test.
    g->GetComponent<Image>()->raycastTarget = false;
    s.group = g->AddComponent<CanvasGroup>();
    Picture(g, "GImg", {0, 0}, {200, 200});
    Logged(Picture(s.ui, "Below", {-600, -300}, {200, 200}), journal);
    s.round = Picture(s.ui, "Round", {-600, -300}, {200, 200});
    s.round->GetComponent<Image>()->sprite = Disc();
    // The disc's texels have alpha 0 or 255, so a threshold of one half separates them cleanly.
    s.round->GetComponent<Image>()->alphaHitTestMinimumThreshold = 0.5f;
    Logged(s.round, journal);

    s.spot = Node::Create("Spot");
    auto* overlay = s.spot->AddComponent<Canvas>();
    overlay->renderMode = RenderMode::ScreenSpaceOverlay;
    overlay->sortingOrder = 10;
    overlay->Refresh();  // the mode was set after the canvas woke
    Node* maskNode = Node::Create("Mask", s.spot);
    s.mask = maskNode->AddComponent<SpotlightMask>();
    RectTransform::Of(maskNode)->Stretch();
    Node* hole = Node::Create("Hole", s.spot);
    RectTransform::Ensure(hole)->SetSizeDelta({200, 200});
    // The overlay canvas is laid out in screen pixels, so Btn's world position is converted first.
    // The result depends on the screen size, which the fixture's constructor has set before this
    // runs.
    hole->SetPosition(Vec3(Camera::WorldToScreen(btn->Position())));
    s.mask->target = hole;
    s.spot->SetActive(false);
    return s;
}

// The whole journal is compared with `expected`, so an extra event fails a case just as a missing
// one does. An empty list means that the touch must deliver nothing.
struct Case {
    const char* name;
    std::function<void(Stage&, Testing::InputDriver&, Journal&)> play;
    Journal expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Returns the world point that lies `canvasUnits` from the node's centre. With a parent scale of
// 0.01, {0, 150} becomes 1.5 world units up. The node must have a parent, and that parent's x
// scale is used for both axes, so this suits direct children of the canvas node.
Vec3 Offset(Node* n, Vec2 canvasUnits) {
    return n->Position() + Vec3(canvasUnits) * n->GetParent()->LocalScale().x;
}

const Case kCases[] = {
    {"Tap",
     [](Stage&, Testing::InputDriver& in, Journal&) { in.Tap("UI/A"); },
     {"A:down", "A:up", "A:click"}},
    {"MoveBelowTheDragThresholdIsStillATap",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         const Vec2 p = Camera::WorldToScreen(s.a->Position());
         in.PressScreen(p);
         // The threshold is measured in screen pixels, so this case works in screen positions
         // rather than canvas units.
         in.MoveScreen(p + Vec2{EventSystem::kDragThreshold - 3, 0});
         in.ReleaseScreen(p + Vec2{EventSystem::kDragThreshold - 3, 0});
     },
     {"A:down", "A:up", "A:click"}},
    {"DragPastTheThresholdOntoAnotherNode",
     [](Stage&, Testing::InputDriver& in, Journal&) { in.Drag("UI/A", "UI/B", 3); },
     {"A:down", "A:begin", "A:drag", "A:drag", "A:drag", "A:up", "B:drop", "A:end"}},
    {"ReleaseOutsideIsNoClick",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         in.Press("UI/Btn");
         // Btn is 120 high, so its edge is 60 above its centre and this point lies 90 beyond it.
         in.ReleaseAt(Offset(s.button->GetNode(), {0, 150}));  // just above the button, over nothing
     },
     {}},
    {"DraggedAwayAndBackIsNoClick",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         in.Press("UI/A");
         // A reaches 100 units up from its centre, so 150 is off it. The release back on A brings
         // the second drag, and as A is then under the pointer it also receives its own drop.
         in.MoveTo(Offset(s.a, {0, 150}));
         in.Release("UI/A");
     },
     {"A:down", "A:begin", "A:drag", "A:drag", "A:up", "A:drop", "A:end"}},
    {"UpHandlerThatClearsThePressStillClicks",
     [](Stage& s, Testing::InputDriver& in, Journal& j) {
         s.a->GetComponent<EventTrigger>()->AddListener(EventTriggerType::PointerUp,
                                                        [&j](PointerEventData& d) {
                                                            // The click must still arrive, so its target may not
                                                            // depend on what a handler leaves in these fields.
                                                            d.pointerPress = nullptr;
                                                            d.pointerDrag = nullptr;
                                                            d.pointerEnter = nullptr;
                                                            j.push_back("cleared");
                                                        });
         in.Tap("UI/A");
     },
     {"A:down", "A:up", "cleared", "A:click"}},
    {"ListenerRemovedDuringItsOwnDispatch",
     [](Stage& s, Testing::InputDriver& in, Journal& j) {
         auto* t = s.a->GetComponent<EventTrigger>();
         // The id is known only after AddListener returns, when the lambda has already been made.
         // The shared box lets the lambda read the value stored afterwards.
         auto id = std::make_shared<uint64_t>(0);
         *id = t->AddListener(EventTriggerType::PointerClick, [t, id, &j](PointerEventData&) {
             j.push_back("once");
             // Removal happens while this trigger is calling its listeners. "after" must still run
             // in the same click, and "once" must be missing from the second tap.
             t->RemoveListener(EventTriggerType::PointerClick, *id);
         });
         t->AddListener(EventTriggerType::PointerClick, [&j](PointerEventData&) { j.push_back("after"); });
         in.Tap("UI/A");
         in.Tap("UI/A");
     },
     {"A:down", "A:up", "A:click", "once", "after", "A:down", "A:up", "A:click", "after"}},
    {"HandlerThatDestroysItsNodeEndsTheTouchQuietly",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // The logging listener was added first, so "A:down" is written before the node goes.
         s.a->GetComponent<EventTrigger>()->AddListener(
             EventTriggerType::PointerDown, [n = s.a](PointerEventData&) { DestroyImmediate(n); });
         in.Press("UI/B");  // the press position of A is gone with it; press B's place, then A's
         in.Release("UI/B");
         // A sits at -400 and B at 400, hence -800 from B. The later points are measured from B
         // too, because A no longer exists once the press has been delivered.
         const Vec3 whereAWas = Offset(s.b, {-800, 0});
         in.PressAt(whereAWas);
         in.MoveTo(Offset(s.b, {-700, 0}));
         in.ReleaseAt(Offset(s.b, {-700, 0}));
     },
     {"B:down", "B:up", "B:click", "A:down"}},
    {"ClickHandlerMayDispatchAgain",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // Sends an event to B from inside A's click, with the same event data. Execute addresses
         // the node directly, so B gets an up although it was never pressed.
         s.a->GetComponent<EventTrigger>()->AddListener(
             EventTriggerType::PointerClick,
             [b = s.b](PointerEventData& d) { EventSystem::Execute(b, EventTriggerType::PointerUp, d); });
         in.Tap("UI/A");
     },
     {"A:down", "A:up", "A:click", "B:up"}},
    {"ButtonClicks", [](Stage&, Testing::InputDriver& in, Journal&) { in.Tap("UI/Btn"); }, {"Btn:click"}},
    {"NonInteractableButtonIgnoresTheTap",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         s.button->interactable = false;
         in.Tap("UI/Btn");
     },
     {}},
    {"DisabledTriggerDeliversNothing",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         s.a->GetComponent<EventTrigger>()->SetEnabled(false);
         in.Tap("UI/A");
     },
     {}},
    {"TriggerDisabledMidPressGetsNoUp",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         in.Press("UI/A");
         // The down has already been delivered, so this checks that the trigger's state is looked
         // at again on release.
         s.a->GetComponent<EventTrigger>()->SetEnabled(false);
         in.Release("UI/A");
     },
     {"A:down"}},
    {"ImageInABlockingGroupSwallowsTheTap",
     [](Stage&, Testing::InputDriver& in, Journal&) { in.Tap("UI/G/GImg"); },
     {}},
    {"GroupThatDoesNotBlockLetsTheTapThrough",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // GImg is still drawn over Under, but touches now pass it. With the group blocking, as in
         // the case before, Under gets nothing.
         s.group->blocksRaycasts = false;
         in.Tap("UI/G/GImg");
     },
     {"Under:down", "Under:up", "Under:click"}},
    {"AlphaHitCentreHitsTheDisc",
     [](Stage&, Testing::InputDriver& in, Journal&) { in.Tap("UI/Round"); },
     {"Round:down", "Round:up", "Round:click"}},
    {"AlphaHitCornerGoesToWhatLiesBelow",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // In a 200-unit square this is about 127 units from the centre, past the disc's radius of
         // 100 but still inside Round's rectangle.
         const Vec3 corner = Offset(s.round, {90, 90});
         in.PressAt(corner);
         in.ReleaseAt(corner);
     },
     {"Below:down", "Below:up", "Below:click"}},
    {"SpotlightLetsTouchesThroughItsHole",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // The hole is centred on Btn, so a tap on the button's centre falls inside it and passes
         // the overlay.
         s.spot->SetActive(true);
         in.Tap("UI/Btn");
     },
     {"Btn:click"}},
    {"SpotlightSwallowsTouchesOutsideItsHole",
     [](Stage& s, Testing::InputDriver& in, Journal&) {
         // A lies outside the hole. The overlay catches the tap and has no listener, so the
         // journal stays empty.
         s.spot->SetActive(true);
         in.Tap("UI/A");
     },
     {}},
};

class PointerTest : public Testing::TestWorld, public ::testing::WithParamInterface<Case> {
protected:
    // 1280 / 2208 and 720 / 1242 are both about 0.58, so the reference canvas fits this screen
    // with the same scale on both axes.
    PointerTest() { Screen::SetSize(1280, 720); }
};

}  // namespace

TEST_P(PointerTest, DeliversTheExpectedEvents) {
    // Declared before the scene is built because the triggers and the button keep a reference to
    // it.
    Journal journal;
    Stage scene = Build(journal);
    Step();
    GetParam().play(scene, input(), journal);
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Touches, PointerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The name becomes part of the test's name, so each must be unique
                             // and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

class PointerQueries : public Testing::TestWorld {};

TEST_F(PointerQueries, BeganHeldAndPositionFollowTheOneTouch) {
    Presentation::Of(world());
    Step();
    EXPECT_FALSE(Input::PointerHeld());
    input().PressScreen({100, 200});
    // Asked before the next Step, so still in the frame of the press. After the Step the touch is
    // held but no longer new.
    EXPECT_TRUE(Input::TouchBeganThisFrame());
    EXPECT_TRUE(Input::PointerHeld());
    Step();
    EXPECT_FALSE(Input::TouchBeganThisFrame());
    input().MoveScreen({150, 250});
    EXPECT_EQ(Input::PointerPosition(), (Vec2{150, 250}));
    input().ReleaseScreen({150, 250});
    // No Step lies between the release and these checks: the touch stops being held at once, and
    // the button-up shows in that same frame.
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}
