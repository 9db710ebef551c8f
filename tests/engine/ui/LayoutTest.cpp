// Rect layout through canvases: anchors, pivots, sizes and world rectangles, and the canvas-root rule
// (a rectangle's world size is its size times the root's scale).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
// Applied to world positions this is about an eighth of a canvas unit, as one unit is 10/1242 of a
// world unit here. Applied to Size(), AnchoredPosition() or LocalPosition() it is a thousandth of
// a canvas unit.
constexpr float kEps = 1e-3f;

// The screen size is shared state outside the fixture, so it is set before each test and put back
// afterwards. Tests that resize the screen rely on this to leave 1280x720 behind.
class LayoutTest : public Testing::TestWorld {
protected:
    LayoutTest() { Screen::SetSize(1280, 720); }
    ~LayoutTest() override { Screen::SetSize(1280, 720); }

    // The scaler gets its values before Refresh(), which lays the root out at once, so tests can
    // read rectangles without running a frame. The default reference has the shape of the
    // fixture's 1280x720 screen: 1280/2208 and 720/1242 are both about 0.58, so there the
    // width-height blend gives the same factor for any weight.
    Node* MakeCanvas(Vec2 reference = {2208, 1242}) {
        Node* n = Node::Create("UI");
        auto* scaler = n->AddComponent<CanvasScaler>();
        scaler->referenceResolution = reference;
        scaler->matchWidthOrHeight = 0.5f;
        n->AddComponent<Canvas>()->Refresh();
        return n;
    }
    // The anchors stay at their defaults, a single point at the parent's centre, so the size delta
    // is the size itself and pos is the offset between the two centres. A test that changes
    // anchors or pivot afterwards gives both numbers a new meaning.
    static RectTransform* Box(Node* parent, const char* name, Vec2 size, Vec2 pos = {}) {
        Node* n = Node::Create(name, parent);
        auto* rt = RectTransform::Ensure(n);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
};

// x and y are the lower-left corner, with y pointing up, not the centre.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, kEps);
    EXPECT_NEAR(r.y, y, kEps);
    EXPECT_NEAR(r.width, w, kEps);
    EXPECT_NEAR(r.height, h, kEps);
}
}  // namespace

TEST_F(LayoutTest, ReferenceCanvasFillsTheCameraViewAndItsRootScaleConvertsCanvasUnits) {
    Node* ui = MakeCanvas();
    const float s = 10.0f / 1242.0f;  // camera view 10 world units tall over 1242 canvas units
    EXPECT_NEAR(RectTransform::Of(ui)->Size().x, 2208, 0.05f);
    EXPECT_NEAR(RectTransform::Of(ui)->Size().y, 1242, 0.05f);
    EXPECT_NEAR(ui->LocalScale().x, s, 1e-6f);
    ExpectRect(RectTransform::Of(ui)->WorldRect(), -2208 * s / 2, -5, 2208 * s, 10);

    RectTransform* box = Box(ui, "Box", {300, 200}, {100, 50});
    // The centre is (100, 50) and half the size is (150, 100), so the lower-left corner lies at
    // canvas (-50, -50), about -0.4 world units on both axes.
    ExpectRect(box->WorldRect(), (100 - 150) * s, (50 - 100) * s, 300 * s, 200 * s);
}

TEST_F(LayoutTest, AnyLandscapeScreenStillMapsTheCanvasOntoTheWholeView) {
    for (auto [w, h] : {std::pair{2208, 1242}, {1024, 768}, {2560, 1080}}) {
        // The size must change before the canvas is made, because Refresh() reads it. At 1024x768
        // the view is still 10 units tall and 13.33 wide, though the screen no longer has the
        // shape of the reference.
        Screen::SetSize(w, h);
        Node* ui = MakeCanvas();
        const Rect r = RectTransform::Of(ui)->WorldRect();
        EXPECT_NEAR(r.height, 10, kEps) << w << "x" << h;
        EXPECT_NEAR(r.width, 10.0f * static_cast<float>(w) / static_cast<float>(h), kEps) << w << "x" << h;
        Destroy(ui);
    }
}

// FactorFor takes the screen size as arguments, so the scaler needs neither a node nor the
// fixture. For 1024x768 the side ratios are 0.464 and 0.618: Expand takes the smaller and gives a
// 2208x1656 canvas, Shrink the larger and gives 1656x1242.
TEST(CanvasScaler, ExpandKeepsTheWholeReferenceOnScreenAndShrinkFillsTheScreenWithIt) {
    CanvasScaler scaler;
    scaler.referenceResolution = {2208, 1242};
    struct Case {
        int w, h;
    };
    // Screens narrower than the reference, of the same shape, and wider, so that each side gets to
    // be the deciding one.
    for (Case c : {Case{1024, 768}, Case{1280, 800}, Case{1280, 720}, Case{2340, 1080}, Case{2520, 1080},
                   Case{720, 1280}}) {
        scaler.screenMatchMode = ScreenMatchMode::Expand;
        const float expand = scaler.FactorFor(c.w, c.h);
        // The canvas (screen pixels over the factor) holds the reference and touches it on one side.
        EXPECT_GE(c.w / expand, 2208 - 0.5f) << c.w << "x" << c.h;
        EXPECT_GE(c.h / expand, 1242 - 0.5f) << c.w << "x" << c.h;
        // The smaller excess must be zero. Without this check a factor that is far too small would
        // pass both bounds above.
        EXPECT_NEAR(std::min(c.w / expand - 2208, c.h / expand - 1242), 0, 0.5f);
        scaler.screenMatchMode = ScreenMatchMode::Shrink;
        const float shrink = scaler.FactorFor(c.w, c.h);
        EXPECT_LE(c.w / shrink, 2208 + 0.5f);
        EXPECT_LE(c.h / shrink, 1242 + 0.5f);
        EXPECT_NEAR(std::max(c.w / shrink - 2208, c.h / shrink - 1242), 0, 0.5f);
    }
}

TEST_F(LayoutTest, StretchedAnchorsFollowTheParentsSizeAndKeepTheirInsets) {
    Node* ui = MakeCanvas();
    RectTransform* panel = Box(ui, "Panel", {400, 300});
    // The negative delta becomes a real size once the anchors stretch: parent size plus delta, so
    // 400 - 20 = 380 and 300 - 40 = 260.
    RectTransform* fill = Box(panel->GetNode(), "Fill", {-20, -40});
    fill->SetAnchors({0, 0}, {1, 1});
    EXPECT_NEAR(fill->Size().x, 380, kEps);
    EXPECT_NEAR(fill->Size().y, 260, kEps);

    RectTransform* corner = Box(panel->GetNode(), "Corner", {50, 50}, {10, 10});
    corner->SetAnchors({0, 0}, {0, 0});
    corner->SetPivot({0, 0});
    // Set again after anchors and pivot, so that (10, 10) runs from the parent's lower-left corner
    // to the box's own.
    corner->SetAnchoredPosition({10, 10});
    EXPECT_NEAR(corner->GetNode()->LocalPosition().x, -190, kEps);  // parent's left edge + 10

    // No frame runs between this and the reads below, so children must see the new parent size
    // immediately.
    panel->SetSizeDelta({600, 500});
    EXPECT_NEAR(fill->Size().x, 580, kEps);
    EXPECT_NEAR(fill->Size().y, 460, kEps);
    EXPECT_NEAR(corner->AnchoredPosition().x, 10, kEps);
    EXPECT_NEAR(corner->GetNode()->LocalPosition().x, -290, kEps);  // still 10 in from the moved edge
    EXPECT_NEAR(corner->GetNode()->LocalPosition().y, -240, kEps);
}

TEST_F(LayoutTest, NestedScalesAndRotationMultiplyIntoTheWorldRectangle) {
    Node* ui = MakeCanvas();
    const float s = ui->LocalScale().x;
    RectTransform* holder = Box(ui, "Holder", {1000, 1000}, {200, 0});
    holder->GetNode()->SetLocalScale({2, 2, 1});
    RectTransform* item = Box(holder->GetNode(), "Item", {100, 50}, {50, 0});
    item->GetNode()->SetLocalEulerAngles({0, 0, 90});
    // Item centre: canvas x 200 + 2 * 50 = 300. Turned a quarter: 50 wide, 100 tall, then doubled.
    ExpectRect(item->WorldRect(), (300 - 50) * s, -100 * s, 100 * s, 200 * s);

    // A canvas nested in a canvas lays out like any rectangle.
    Node* inner = Node::Create("Inner", holder->GetNode());
    inner->AddComponent<Canvas>()->overrideSorting = true;
    RectTransform::Of(inner)->SetSizeDelta({10, 10});
    RectTransform* deep = Box(inner, "Deep", {10, 10}, {5, 0});
    // The inner canvas sits at its holder's centre, canvas x 200, and adds no scale of its own.
    // The offset of 5 is doubled by the holder, which gives 210.
    EXPECT_NEAR(deep->GetNode()->Position().x, (200 + 2 * 5) * s, kEps);
}

// A screen canvas under a holder that is not a canvas is placed from the screen through the holder's
// transform, whose way back does not give the same world point to the last bit. Once placed it must be
// left alone, or every frame would mark its whole subtree moved.
TEST_F(LayoutTest, ACanvasUnderAHolderIsPlacedOnceThenLeftAlone) {
    struct Case {
        const char* holder;
        Vec3 position, scale, euler;
        RenderMode mode;
    };
    const Case cases[] = {
        {"moved and scaled", {0.37f, -1.13f, 0}, {1.7f, 0.3f, 1}, {}, RenderMode::ScreenSpaceCamera},
        {"turned, off the plane",
         {-2.9f, 0.61f, 0.45f},
         {0.7f, 1.3f, 2},
         {0, 0, 33},
         RenderMode::ScreenSpaceCamera},
        {"an overlay's, moved and scaled",
         {13.3f, 7.1f, 0},
         {0.3f, 1.7f, 1},
         {0, 0, 0},
         RenderMode::ScreenSpaceOverlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        Node* holder = Node::Create("Holder");
        holder->SetLocalPosition(c.position);
        holder->SetLocalScale(c.scale);
        holder->SetLocalEulerAngles(c.euler);
        Node* ui = Node::Create("UI", holder);
        ui->AddComponent<CanvasScaler>()->referenceResolution = {2208, 1242};
        ui->AddComponent<Canvas>()->renderMode = c.mode;
        RectTransform* box = Box(ui, "Box", {300, 200}, {100, 50});
        // The first frame does the placing, since Refresh() is not called here.
        Step();
        // An overlay canvas is laid out in screen pixels, so its centre is half of 1280x720. A
        // camera canvas is centred on the view at the origin.
        const Vec3 centre = c.mode == RenderMode::ScreenSpaceOverlay ? Vec3{640, 360, 0} : Vec3{0, 0, 0};
        EXPECT_NEAR(ui->Position().x, centre.x, kEps);
        EXPECT_NEAR(ui->Position().y, centre.y, kEps);
        const Vec3 z = ui->Position();
        // Versions are compared exactly, because a rewrite that differs in the last bit would pass
        // a check within kEps. The box is watched rather than the canvas, as a moved canvas marks
        // its descendants too.
        const uint64_t moved = box->GetNode()->TransformVersion();
        const uint64_t structure = world().StructureVersion();
        RunFrames(3);
        EXPECT_EQ(box->GetNode()->TransformVersion(), moved) << "placed again";
        EXPECT_EQ(world().StructureVersion(), structure);
        EXPECT_NEAR(ui->Position().z, z.z, kEps) << "the canvas keeps its depth";
        // Leaving the canvas alone must not outlast a change of the holder; otherwise it would be
        // carried one unit off centre.
        holder->SetLocalPosition(c.position + Vec3{1, 0, 0});
        Step();
        EXPECT_NEAR(ui->Position().x, centre.x, kEps) << "a moved holder places it again";
        Destroy(holder);
        Step();
    }
}

TEST_F(LayoutTest, PivotCanMoveTheRectangleOrStayPut) {
    Node* ui = MakeCanvas();
    RectTransform* box = Box(ui, "Box", {200, 100}, {0, 0});
    // With this scale the pivot correction has to be scaled as well: going from the centre to the
    // top-left corner moves the node by (-100, 50) in its own units, (-150, 75) in the canvas. The
    // child must be shifted back by the same amount to stay in place.
    box->GetNode()->SetLocalScale({1.5f, 1.5f, 1});
    RectTransform* child = Box(box->GetNode(), "Child", {10, 10}, {20, 0});
    const Rect before = box->WorldRect();
    const Vec3 childBefore = child->GetNode()->Position();

    box->SetPivotKeepingRect({0, 1});
    ExpectRect(box->WorldRect(), before.x, before.y, before.width, before.height);
    EXPECT_NEAR(child->GetNode()->Position().x, childBefore.x, kEps);
    EXPECT_NEAR(child->GetNode()->Position().y, childBefore.y, kEps);
    EXPECT_NEAR(box->GetNode()->Position().x, before.x, kEps);  // the node now sits on the top-left corner
    EXPECT_NEAR(box->GetNode()->Position().y, before.YMax(), kEps);

    // The node stays at canvas x -150, which was the left edge and is now the right one, so the
    // 300-wide rectangle starts at -450.
    box->SetPivot({1, 1});  // keeps the pivot's place: the rectangle moves left by its width
    EXPECT_NEAR(box->WorldRect().x, before.x - before.width, kEps);
}

TEST_F(LayoutTest, ReparentedNodeReadsItsNewPlaceAtOnce) {
    Node* ui = MakeCanvas();
    RectTransform* a = Box(ui, "A", {400, 400}, {-300, 0});
    RectTransform* b = Box(ui, "B", {400, 400}, {300, 100});
    RectTransform* item = Box(a->GetNode(), "Item", {50, 50}, {10, 20});
    const Vec3 world = item->GetNode()->Position();
    // Passing true keeps the world place, so the anchored position is worked out anew: x is -300 +
    // 10 - 300 = -590, y is 20 - 100 = -80.
    item->GetNode()->SetParent(b->GetNode(), true);
    EXPECT_NEAR(item->GetNode()->Position().x, world.x, kEps);
    EXPECT_NEAR(item->AnchoredPosition().x, -590, kEps);  // canvas x -290 seen from B at 300
    EXPECT_NEAR(item->AnchoredPosition().y, -80, kEps);
    // Passing false keeps those local numbers, so the item jumps to 590 canvas units left of A.
    item->GetNode()->SetParent(a->GetNode(), false);
    EXPECT_NEAR(item->GetNode()->Position().x, a->GetNode()->Position().x + (-590) * ui->LocalScale().x,
                kEps);
}

TEST_F(LayoutTest, NativeSizeTakesTheSpritePixels) {
    Node* ui = MakeCanvas();
    Node* n = Node::Create("Picture", ui);
    auto* image = n->AddComponent<Image>();
    image->sprite = Sprites::Get("gallery/star");
    // The sprite has to be assigned first, as the size comes from it. One sprite pixel becomes one
    // canvas unit, with no scaling to round, hence the exact comparison.
    image->SetNativeSize();
    EXPECT_EQ(RectTransform::Of(n)->Size(), image->sprite->PixelSize());
}
