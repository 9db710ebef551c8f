// What the scene looks like once drawn: order of canvases and world pictures, fills, canvas-group
// alpha, clipping and materials, read back from the offscreen target's pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/skeleton/TestSkeleton.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
constexpr uint32_t kBackground = 0x000000;

class DrawingTest : public Testing::TestWorld {
protected:
    DrawingTest() {
        Screen::SetSize(200, 100);
        Node* cam = Node::Create("Camera");
        cam->AddComponent<Camera>()->backgroundColor = Color::Black();
        target = RenderTarget::Offscreen(200, 100);
    }
    ~DrawingTest() override { Screen::SetSize(1280, 720); }

    // A canvas whose units are screen pixels (constant pixel size), centred on the screen.
    Node* MakeCanvas(const char* name, int order = 0) {
        Node* n = Node::Create(name);
        auto* scaler = n->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
        auto* canvas = n->AddComponent<Canvas>();
        canvas->sortingOrder = order;
        canvas->Refresh();
        return n;
    }
    static Image* Patch(Node* parent, Vec2 pos, Vec2 size, Color color) {
        Node* n = Node::Create("Patch", parent);
        auto* image = n->AddComponent<Image>();
        image->color = color;
        RectTransform::Of(n)->SetSizeDelta(size);
        RectTransform::Of(n)->SetAnchoredPosition(pos);
        return image;
    }
    // Pixel at canvas point (x, y): canvas origin is the screen centre, y up.
    uint32_t At(float x, float y) {
        Presentation::Of(world()).RenderTo(*target);
        SDL_Surface* s = target->Surface();
        const int px = static_cast<int>(100 + x), py = static_cast<int>(50 - y);
        return static_cast<uint32_t*>(s->pixels)[py * (s->pitch / 4) + px] & 0xFFFFFF;
    }

    std::unique_ptr<RenderTarget> target;
};
}  // namespace

TEST_F(DrawingTest, CanvasesDrawBySortingOrderThenHierarchy) {
    Node* top = MakeCanvas("Top", 1);
    Node* bottom = MakeCanvas("Bottom", 0);
    Patch(top, {0, 0}, {40, 40}, Color(1, 0, 0));
    Patch(bottom, {0, 0}, {60, 60}, Color(0, 0, 1));
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    EXPECT_EQ(At(25, 0), 0x0000FFu);
    // Among equals, the later sibling draws over the earlier.
    Patch(bottom, {25, 0}, {10, 10}, Color(0, 1, 0));
    EXPECT_EQ(At(25, 0), 0x00FF00u);
}

TEST_F(DrawingTest, WorldPicturesSortByLayerThenOrder) {
    SortingLayers::Define("Front", 5);
    auto picture = [](const char* name, Color c, const char* layer, int order) {
        Node* n = Node::Create(name);
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->sprite = Sprites::White();
        sr->sprite->pixelsPerUnit = 4;  // the 4-pixel white square is one world unit wide
        sr->color = c;
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
    };
    picture("FrontLow", Color(1, 0, 0), "Front", -5);
    picture("DefaultHigh", Color(0, 0, 1), "Default", 100);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    SortingLayers::Reset();
    Sprites::White()->pixelsPerUnit = 100;
}

TEST_F(DrawingTest, FillsCoverTheirShareOfTheRectangle) {
    Node* ui = MakeCanvas("UI");
    Image* h = Patch(ui, {-50, 0}, {40, 40}, Color(1, 1, 1));
    h->type = ImageType::Filled;
    h->fillAmount = 0.5f;
    Image* r = Patch(ui, {50, 0}, {40, 40}, Color(1, 1, 1));
    r->type = ImageType::Filled;
    r->fillMethod = FillMethod::Radial360;
    r->fillAmount = 0.25f;  // from the top, clockwise: the top-right quarter
    EXPECT_EQ(At(-60, 0), 0xFFFFFFu);
    EXPECT_EQ(At(-40, 0), kBackground);
    EXPECT_EQ(At(60, 10), 0xFFFFFFu);
    EXPECT_EQ(At(40, 10), kBackground);
    EXPECT_EQ(At(60, -10), kBackground);
    Image* v = Patch(ui, {0, 0}, {20, 40}, Color(1, 1, 1));
    v->type = ImageType::Filled;
    v->fillMethod = FillMethod::Vertical;
    v->fillAmount = 0.25f;
    EXPECT_EQ(At(0, -15), 0xFFFFFFu);
    EXPECT_EQ(At(0, 5), kBackground);
}

TEST_F(DrawingTest, GroupAlphaClipAndMaterialChangeWhatIsSeen) {
    Node* ui = MakeCanvas("UI");
    Image* faded = Patch(ui, {-50, 0}, {20, 20}, Color(1, 1, 1));
    faded->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const uint32_t half = At(-50, 0);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 2);

    Image* clip = Patch(ui, {0, 0}, {20, 20}, Color(0, 0, 0, 0));
    clip->GetNode()->AddComponent<RectMask>();
    Patch(clip->GetNode(), {0, 0}, {60, 10}, Color(0, 1, 0));
    EXPECT_EQ(At(5, 0), 0x00FF00u);
    EXPECT_EQ(At(15, 0), kBackground);

    Image* tinted = Patch(ui, {50, 0}, {20, 20}, Color(1, 1, 1));
    tinted->material = std::make_shared<Material>(Material{"red", Color(1, 0, 0)});
    EXPECT_EQ(At(50, 0), 0xFF0000u);
    tinted->material = nullptr;
    EXPECT_EQ(At(50, 0), 0xFFFFFFu);
}

TEST_F(DrawingTest, AUserInterfaceSkeletonDrawsInHierarchyOrderFadedAndClippedLikeAnImage) {
    SetPictureLookup([](const std::string&) { return PictureRef{}; });  // flat colour
    Node* ui = MakeCanvas("UI");
    Patch(ui, {0, 10}, {40, 40}, Color(0, 0, 1));
    // Under a 14-unit wide mask; the body covers x -10..10, y 0..20 at scale 10 (canvas units).
    Image* mask = Patch(ui, {0, 10}, {14, 40}, Color(0, 0, 0, 0));
    mask->GetNode()->AddComponent<RectMask>();
    Node* character = Node::Create("Character", mask->GetNode());
    RectTransform::Ensure(character)->SetAnchoredPosition({0, -10});
    character->SetLocalScale({10, 10, 1});
    auto* skeleton = character->AddComponent<UISkeleton>();
    skeleton->SetData(Testing::TestSkeletonData());
    skeleton->Redraw();
    character->AddComponent<UISkeletonDrawer>()->color = Color(1, 0, 0);
    Patch(ui, {3, 5}, {4, 4}, Color(0, 1, 0));

    EXPECT_EQ(At(0, 5), 0xFF0000u);   // over the earlier sibling
    EXPECT_EQ(At(3, 5), 0x00FF00u);   // under the later one
    EXPECT_EQ(At(9, 5), 0x0000FFu);   // inside the body, outside the mask
    EXPECT_EQ(At(0, 25), 0x0000FFu);  // above the body
    character->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const uint32_t blended = At(0, 5);
    EXPECT_NEAR(static_cast<int>(blended >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);
    EXPECT_NE(Presentation::Of(world()).Raycast({100, 55}), character);  // not a raycast target
    SetPictureLookup(nullptr);
}

TEST_F(DrawingTest, AWorldPictureSitsOnItsNodeByItsPivot) {
    // A 4-pixel white square at one world unit (10 screen pixels here); with the pivot at its lower-left
    // corner it covers the unit up and to the right of the node, not around it.
    auto sprite = Sprites::FromTexture(Sprites::White()->texture, "Corner");
    sprite->pixelsPerUnit = 4;
    sprite->pivot = {0, 0};
    auto* sr = Node::Create("Corner")->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    EXPECT_EQ(At(5, 5), 0xFFFFFFu);
    EXPECT_EQ(At(-5, -5), kBackground);
    sprite->pivot = {0.5f, 0.5f};
    EXPECT_EQ(At(-3, -3), 0xFFFFFFu);
}

// What is drawn is remembered between frames; every kind of change to the tree must show in the next
// picture. Each case draws once, changes one thing, and reads one pixel again.
TEST_F(DrawingTest, ChangesToTheTreeShowInTheNextPicture) {
    struct Scene {
        Node* low;      // canvas, order 0
        Node* high;     // canvas, order 1
        Image* red;     // in low, at the centre
        Node* holder;   // in low, after red, at the centre
        Image* green;   // in holder, at the centre
        Node* nested;   // a canvas in low with sorting order 5 that does not sort on its own
        Image* yellow;  // in nested, at (-60, 0), under a white patch of high
    };
    struct Case {
        const char* change;
        std::function<void(Scene&)> apply;
        uint32_t seen;
        Vec2 at{0, 0};
    };
    const std::vector<Case> cases = {
        {"nothing", [](Scene&) {}, 0x00FF00},
        {"a node is added on top",
         [](Scene& s) {
             Patch(s.high, {0, 0}, {10, 10}, Color(1, 1, 1));
         },
         0xFFFFFF},
        {"the top node is deactivated", [](Scene& s) { s.green->GetNode()->SetActive(false); }, 0xFF0000},
        {"the top graphic is disabled", [](Scene& s) { s.green->SetEnabled(false); }, 0xFF0000},
        {"the top node is destroyed", [](Scene& s) { Engine::Destroy(s.green->GetNode()); }, 0xFF0000},
        {"the top node's holder becomes the first sibling", [](Scene& s) { s.holder->SetAsFirstSibling(); },
         0xFF0000},
        {"a node moves to a higher canvas", [](Scene& s) { s.red->GetNode()->SetParent(s.high, false); },
         0xFF0000},
        {"a group fades the top node out",
         [](Scene& s) { s.green->GetNode()->AddComponent<CanvasGroup>()->alpha = 0; }, 0xFF0000},
        {"a mask on the holder clips the top node away",
         [](Scene& s) {
             RectTransform::Of(s.holder)->SetAnchoredPosition({60, 0});
             RectTransform::Of(s.green->GetNode())->SetAnchoredPosition({-60, 0});
             s.holder->AddComponent<RectMask>();
         },
         0xFF0000},
        {"a nested canvas starts sorting on its own",
         [](Scene& s) { s.nested->GetComponent<Canvas>()->overrideSorting = true; },
         0xFFFF00,
         {-60, 0}},
    };
    for (const Case& c : cases) {
        for (Node* root : world().ActiveScene()->Roots()) {
            if (root->name != "Camera") Engine::DestroyImmediate(root);
        }
        world().Step();
        Scene s{};
        s.low = MakeCanvas("Low", 0);
        s.high = MakeCanvas("High", 1);
        s.red = Patch(s.low, {0, 0}, {20, 20}, Color(1, 0, 0));
        s.holder = Node::Create("Holder", s.low);
        RectTransform::Ensure(s.holder)->SetSizeDelta({20, 20});
        s.green = Patch(s.holder, {0, 0}, {20, 20}, Color(0, 1, 0));
        s.nested = Node::Create("Nested", s.low);
        s.nested->AddComponent<Canvas>()->sortingOrder = 5;
        s.yellow = Patch(s.nested, {-60, 0}, {20, 20}, Color(1, 1, 0));
        Patch(s.high, {-60, 0}, {20, 20}, Color(1, 1, 1));
        ASSERT_EQ(At(0, 0), 0x00FF00u) << c.change;
        ASSERT_EQ(At(-60, 0), 0xFFFFFFu) << c.change;
        c.apply(s);
        EXPECT_EQ(At(c.at.x, c.at.y), c.seen) << c.change;
    }
}

// Hits follow the same changes as drawing: the topmost raycast target under the point, each time.
TEST_F(DrawingTest, HitsFollowChangesToTheTree) {
    Node* ui = MakeCanvas("UI");
    Image* under = Patch(ui, {0, 0}, {20, 20}, Color(1, 0, 0));
    Node* holder = Node::Create("Holder", ui);
    RectTransform::Ensure(holder)->SetSizeDelta({20, 20});
    Image* over = Patch(holder, {0, 0}, {20, 20}, Color(0, 1, 0));
    Presentation& p = Presentation::Of(world());
    const Vec2 centre{100, 50};
    EXPECT_EQ(p.Raycast(centre), over->GetNode());
    auto* group = holder->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(p.Raycast(centre), under->GetNode());
    group->blocksRaycasts = true;
    EXPECT_EQ(p.Raycast(centre), over->GetNode());
    RectTransform::Of(holder)->SetAnchoredPosition({50, 0});
    RectTransform::Of(over->GetNode())->SetAnchoredPosition({-50, 0});
    EXPECT_EQ(p.Raycast(centre), over->GetNode());
    holder->AddComponent<RectMask>();
    EXPECT_EQ(p.Raycast(centre), under->GetNode());
    under->GetNode()->SetActive(false);
    EXPECT_EQ(p.Raycast(centre), nullptr);
}

// Hits are looked for from the top down: a group or mask covers exactly its own subtree, so what lies
// after it or before it is hit as usual.
TEST_F(DrawingTest, HitsSkipOnlyWhatAGroupOrMaskCovers) {
    Node* ui = MakeCanvas("UI");
    Image* bottom = Patch(ui, {0, 0}, {20, 20}, Color(1, 0, 0));
    Node* masked = Node::Create("Masked", ui);
    RectTransform::Ensure(masked)->SetSizeDelta({20, 20});
    RectTransform::Of(masked)->SetAnchoredPosition({50, 0});
    masked->AddComponent<RectMask>();
    Node* group = Node::Create("Group", masked);
    RectTransform::Ensure(group)->SetSizeDelta({20, 20});
    group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Patch(group, {-50, 0}, {20, 20}, Color(0, 1, 0));                // blocked and cut away
    Image* cut = Patch(masked, {-50, 0}, {20, 20}, Color(0, 0, 1));  // cut away
    Image* top = Patch(ui, {0, 0}, {20, 20}, Color(1, 1, 1));
    Presentation& p = Presentation::Of(world());
    const Vec2 centre{100, 50};
    EXPECT_EQ(p.Raycast(centre), top->GetNode());
    top->raycastTarget = false;
    EXPECT_EQ(p.Raycast(centre), bottom->GetNode());
    masked->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(p.Raycast(centre), cut->GetNode());
}

// A graphic keeps its rectangle between frames but never past the rectangle's destruction.
TEST_F(DrawingTest, AGraphicLetsGoOfADestroyedRectangleAtOnce) {
    Node* ui = MakeCanvas("UI");
    Image* image = Patch(ui, {0, 0}, {20, 20}, Color(1, 0, 0));
    RectTransform* old = image->Rect();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
    Engine::Destroy(old);
    EXPECT_EQ(image->Rect(), nullptr);
    EXPECT_EQ(At(0, 0), kBackground);
    world().Step();
    auto* fresh = image->GetNode()->AddComponent<RectTransform>();
    fresh->SetSizeDelta({20, 20});
    EXPECT_EQ(image->Rect(), fresh);
    EXPECT_EQ(At(0, 0), 0xFF0000u);
}

// A rectangular spotlight hole with rounded corners: the overlay keeps the touches in the corners the
// rounding leaves dark, the hole takes them everywhere else.
TEST_F(DrawingTest, ASpotlightsRoundedHoleLeavesItsCornersDark) {
    Engine::BuildScope build;
    Node* n = Node::Create("Spot");
    auto* mask = n->AddComponent<SpotlightMask>();
    RectTransform::Ensure(n)->SetSizeDelta({1000, 1000});
    Node* hole = Node::Create("Hole", n);
    RectTransform::Ensure(hole)->SetSizeDelta({200, 200});
    mask->target = hole;
    mask->elliptical = false;
    mask->cornerRadius = 50;
    struct Case {
        Vec3 at;
        bool inHole;
    };
    for (const Case c : {Case{{0, 0, 0}, true}, Case{{95, 0, 0}, true}, Case{{0, -95, 0}, true},
                         Case{{70, 70, 0}, true}, Case{{95, 95, 0}, false}, Case{{-95, -95, 0}, false},
                         Case{{-92, 92, 0}, false}, Case{{105, 0, 0}, false}}) {
        EXPECT_EQ(mask->InHole(c.at), c.inHole) << c.at.x << ", " << c.at.y;
    }
}
