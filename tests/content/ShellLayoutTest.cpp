// The shell's screens at every tablet shape from 4:3 to 21:9: each touchable control lies wholly on
// screen and no two of one screen overlap. The screens are reached the way a child reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// Walks through the shell once per screen shape and measures the buttons' world rectangles against
// the camera's view. The fixture sets the shape, loads the first scene and offers the polling
// conditions and the measuring helper. The test goes from the intro to the menu, the album, the
// bath panel and the popup, waiting for each screen before measuring it. The order matters, since
// each tap needs the screen that the step before it left open. Screen size and network state are
// global, so they are put back after each run.
struct Shape {
    const char* name;
    int width, height;  // pixels
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shape.
// Failures then name the parameter as, say, "4:3 (1024x768)".
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name << " (" << shape.width << "x" << shape.height << ")";
}
// 4:3, 16:10, 16:9, 19.5:9, 21:9.
const Shape kShapes[] = {
    {"4:3", 1024, 768},     {"16:10", 1280, 800}, {"16:9", 1280, 720},
    {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080},
};

// TestWorld is already the test base, so only the parameter interface is added; TestWithParam
// would bring in a second one.
class ShellLayout : public Testing::TestWorld, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        // Set first, so that the content is registered and the scene loaded at the shape under
        // test.
        Screen::SetSize(GetParam().width, GetParam().height);
        Content::RegisterAll(world());
        // The shell's screens around a visit: the menu's bath opens its placeholder panel.
        Content::UsePlaceholder(MiniGameName::BathMiniGame);
        world().LoadScene(Content::kFirstScene);
    }
    // Runs even when a fatal check ends the test early, so a failure cannot leave the network off
    // or the shape changed for later tests.
    void TearDown() override {
        Network::SetReachabilityOverride(true);
        Screen::SetSize(1280, 720);
    }

    bool Shown(const std::string& path) {
        Node* n = Find(path);
        // A missing node counts as not shown, which lets the waits poll for a screen before it
        // exists.
        return n != nullptr && n->ActiveInHierarchy();
    }
    bool CurtainOpen() {
        SpashScreen* s = FindObjectOfType<SpashScreen>();
        if (s == nullptr) return true;
        for (const auto& t : s->listTheme) {
            // One active theme is enough to count the curtain as closed; empty entries are passed
            // over.
            if (t && t->GetNode()->ActiveSelf()) return false;
        }
        return true;
    }

    // Every shown, interactable button under `screen`: its world rectangle must lie inside the camera's
    // view, and must not overlap another's.
    void ExpectControlsFit(Node* screen, const std::string& what) {
        // A fatal failure here leaves only this helper, and the test goes on to the next screen.
        ASSERT_NE(screen, nullptr) << what;
        const Vec3 lo = Camera::ScreenToWorld({0, 0});
        const Vec3 hi = Camera::ScreenToWorld(
            {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
        // Absorbs rounding, so a control flush with the screen's edge or with its neighbour still
        // passes.
        const float eps = 1e-3f;
        struct Control {
            std::string name;
            Rect rect;
        };
        std::vector<Control> controls;
        for (Button* b : screen->GetComponentsInChildren<Button>(false)) {
            if (!b->IsActiveAndEnabled() || !b->interactable) continue;
            const RectTransform* rt = RectTransform::Of(b->GetNode());
            ASSERT_NE(rt, nullptr) << b->GetNode()->name;
            // The parent's name tells apart buttons that share a name in the failure text.
            controls.push_back({b->GetNode()->GetParent()->name + "/" + b->GetNode()->name, rt->WorldRect()});
        }
        // Without this, a screen where no button was found would pass unmeasured.
        ASSERT_FALSE(controls.empty()) << what;
        for (size_t i = 0; i < controls.size(); ++i) {
            const Rect& r = controls[i].rect;
            EXPECT_TRUE(r.x >= lo.x - eps && r.y >= lo.y - eps && r.x + r.width <= hi.x + eps &&
                        r.y + r.height <= hi.y + eps)
                << what << ": " << controls[i].name << " is not wholly on the " << GetParam().name
                << " screen";
            // Starting after i compares each pair once: four controls give six pairs.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Rect& o = controls[j].rect;
                // A gap on one side is enough. If r spans x from 0 to 2 and o starts at 2, they
                // are apart even at the same height.
                const bool apart = r.x + r.width <= o.x + eps || o.x + o.width <= r.x + eps ||
                                   r.y + r.height <= o.y + eps || o.y + o.height <= r.y + eps;
                EXPECT_TRUE(apart) << what << ": " << controls[i].name << " overlaps " << controls[j].name
                                   << " on the " << GetParam().name << " screen";
            }
        }
    }
};

TEST_P(ShellLayout, EveryScreensControlsLieWhollyOnScreenAndApart) {
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro") && CurtainOpen(); }));
    ExpectControlsFit(Find("Screens/Intro"), "intro");

    ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && CurtainOpen(); }));
    ExpectControlsFit(Find("Screens/Menu"), "menu");

    // The album with both page arrows, as it is once stickers fill more than a page, and its characters
    // at the end of their walk.
    ASSERT_TRUE(input().Tap("Screens/Menu/AlbumButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Album") && CurtainOpen(); }));
    RunFor(2);
    Find("Screens/Album/LeftButton")->SetActive(true);
    Find("Screens/Album/RightButton")->SetActive(true);
    ExpectControlsFit(Find("Screens/Album"), "album");
    ASSERT_TRUE(input().Tap("Screens/Album/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return !Shown("Screens/Album") && CurtainOpen(); }));

    // A mini-game panel.
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
    ASSERT_TRUE(RunUntil([&] {
        // The node is tested before use because this condition is polled every time the wait
        // checks it.
        Node* hud = Find("HUDSystem");
        return hud && hud->GetComponentInChildren<BathPlaceholder>(false) && CurtainOpen();
    }));
    ExpectControlsFit(Find("HUDSystem")->GetComponentInChildren<BathPlaceholder>(false)->GetNode(),
                      "bath panel");
    {
        // The panel is a copy of a template built off screen; its quit button still sits in the
        // screen's top left corner.
        const Rect quit = RectTransform::Of(Find("HUDSystem")
                                                ->GetComponentInChildren<BathPlaceholder>(false)
                                                ->GetNode()
                                                ->Find("QuitButton"))
                              ->WorldRect();
        const Vec3 lo = Camera::ScreenToWorld({0, 0});
        const Vec3 hi = Camera::ScreenToWorld(
            {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
        EXPECT_LT(quit.x - lo.x, (hi.x - lo.x) * 0.1f) << GetParam().name;
        // World y grows upwards, so the distance from the top is measured from the button's upper
        // edge. In a view 10 units high it must be under 1.
        EXPECT_LT(hi.y - quit.YMax(), (hi.y - lo.y) * 0.1f) << GetParam().name;
    }
    // The path is put together from the panel's actual name, because the panel is a copy and its
    // name is not assumed.
    ASSERT_TRUE(input().Tap(
        "HUDSystem/" + Find("HUDSystem")->GetComponentInChildren<BathPlaceholder>(false)->GetNode()->name +
        "/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && CurtainOpen(); }));

    // The no-connection popup over the menu.
    Network::SetReachabilityOverride(false);
    ASSERT_TRUE(RunUntil([&] { return Shown("PopUpManager/NoInternet/Holder"); }));
    ExpectControlsFit(Find("PopUpManager/NoInternet"), "popup");
}

INSTANTIATE_TEST_SUITE_P(TabletShapes, ShellLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "19.5:9" becomes "Ratio19_5_9".
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 if (c == ':' || c == '.') c = '_';
                             }
                             return "Ratio" + n;
                         });

}  // namespace
