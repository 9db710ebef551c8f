/*
 * Checks what the drawers put into a draw list: commands with their sort key and texture, vertices
 * and indices. A test builds a node with a source component and its drawer, calls Draw directly
 * without running a frame, and reads the list. Pictures are found through a lookup function that
 * the tests replace, so that they control which texture and uv each name gives.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <tuple>

#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/ScratchSurface.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "tests/engine/skeleton/TestSkeleton.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class DrawersTest : public Testing::TestWorld {
protected:
    // The lookup and the sorting layers outlast a test. The lookups set here refer to locals of
    // their test, so they must be gone before another test draws.
    ~DrawersTest() override {
        SetPictureLookup(nullptr);
        SortingLayers::Reset();
    }
    DrawList list;  // identity view: world units are pixels
};

TEST_F(DrawersTest, ASkeletonDrawsItsPosedQuadsOnItsLayerWithTheirPictures) {
    SortingLayers::Define("Character", 5);
    std::vector<std::string> asked;
    // The lookup notes each name and returns an empty picture; the quads are still expected in the
    // list, in drawing order.
    SetPictureLookup([&](const std::string& name) {
        asked.push_back(name);
        return PictureRef{};
    });
    Node* node = Node::Create("Tester");
    auto* skel = node->AddComponent<WorldSkeleton>();
    skel->SetData(Testing::TestSkeletonData());
    skel->sorting = {"Character", 2};
    node->AddComponent<SkeletonDrawer>()->Draw(list);
    ASSERT_EQ(list.Commands().size(), 2u);
    // The 5 is the value defined for the layer and the 2 is the order within it.
    EXPECT_EQ(list.Commands()[0].key, (SortKey{false, 5, 2}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Tester/body", "Tester/eyes_open"}));
    // The first vertex is the body picture's top-left corner: (-1, 2) in world units.
    const DrawVertex& v = list.Vertices()[list.Commands()[0].firstVertex];
    EXPECT_NEAR(v.position.x, -1, 1e-4);
    EXPECT_NEAR(v.position.y, 2, 1e-4);
}

TEST_F(DrawersTest, ParticlesAndLinesDrawOneQuadEach) {
    Node* fx = Node::Create("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Emit(7);
    fx->AddComponent<ParticleDrawer>()->Draw(list);
    Node* path = Node::Create("Line");
    auto* line = path->AddComponent<LineRenderer>();
    // Three points make two segments, so two quads join the seven particles to give nine.
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    path->AddComponent<LineDrawer>()->Draw(list);
    size_t quads = 0;
    // A quad is two triangles, hence six indices. Counting indices works however the quads are
    // grouped into commands.
    for (const auto& c : list.Commands()) quads += c.indexCount / 6;
    EXPECT_EQ(quads, 9u);
}

// A system's quads go into the list as if added one by one with AddJoinedQuad: joined to the last
// command while the picture's texture stays the same, a new command for another, with the picture's uv
// and through the list's view.
TEST_F(DrawersTest, ParticleQuadsGoInAsJoinedQuadsOfTheirPicture) {
    TexturePtr a = Texture::Create(4, 4, "a"), b = Texture::Create(4, 4, "b");
    ASSERT_TRUE(a && b);
    // B shows just a part of its texture, so the test can tell whether the uv is passed on; other
    // names get the whole of the first texture.
    SetPictureLookup([&](const std::string& name) {
        return name == "B" ? PictureRef{b, {0.5f, 0, 1, 0.5f}, nullptr} : PictureRef{a, {}, nullptr};
    });
    DrawList expected;
    // 72 pixels to a unit, y turned to point down, and the world origin at (640, 360).
    const Affine2 view = Affine2::Translate({640, 360}) * Affine2::Scale({72, -72});
    list.SetView(view);
    expected.SetView(view);
    // The first two systems share a texture and must join into one command of 10 quads, 40
    // vertices; the third starts another with 5 quads, 20 vertices.
    for (const char* picture : {"A", "A", "B"}) {
        Node* fx = Node::Create("Fx");
        fx->SetPosition({1.5f, -2, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->def.picture = picture;
        // Start values are drawn at random, so the expected list is built from the same system's
        // quads and not from fixed figures.
        ps->def.startRotation = {0, 360};
        ps->def.startColor = {Color(1, 0, 0, 1), Color(0, 1, 1, 0.5f)};
        ps->Emit(5);
        fx->AddComponent<ParticleDrawer>()->Draw(list);
        const PictureRef ref = FindPicture(picture);
        for (const SpriteQuad& q : ps->Quads()) {
            // A system's quad starts at the bottom left and runs anticlockwise, while the list
            // wants top left first and then clockwise, so the corners go in reversed.
            const Vec2 corners[4] = {q.corners[3], q.corners[2], q.corners[1], q.corners[0]};
            expected.AddJoinedQuad(ref.texture, corners, q.color, ref.uv);
        }
    }
    ASSERT_EQ(list.Commands().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const DrawList::Command &got = list.Commands()[i], &want = expected.Commands()[i];
        EXPECT_EQ(got.texture, i == 0 ? a : b);
        EXPECT_EQ(got.vertexCount, i == 0 ? 40u : 20u);
        EXPECT_EQ(std::tie(got.firstVertex, got.vertexCount, got.firstIndex, got.indexCount, got.quads),
                  std::tie(want.firstVertex, want.vertexCount, want.firstIndex, want.indexCount, want.quads));
    }
    EXPECT_EQ(list.Indices(), expected.Indices());
    ASSERT_EQ(list.Vertices().size(), expected.Vertices().size());
    for (size_t i = 0; i < list.Vertices().size(); ++i) {
        const DrawVertex &got = list.Vertices()[i], &want = expected.Vertices()[i];
        // Compared exactly, with no tolerance: both routes must come to the same floats.
        EXPECT_TRUE(got.position == want.position && got.color == want.color && got.uv == want.uv) << i;
    }
    // The sixth quad's indices count from its command's first vertex; the second command's from its own.
    EXPECT_EQ(std::vector<uint32_t>(list.Indices().begin() + 30, list.Indices().begin() + 36),
              (std::vector<uint32_t>{20, 21, 22, 20, 22, 23}));
    EXPECT_EQ(list.Indices()[list.Commands()[1].firstIndex], 0u);
    // The first command takes vertices 0 to 39, so this one is at 40 + 1. Its uv is the right
    // edge, 1, and the top, 0, of B's part of the texture.
    EXPECT_EQ(list.Vertices()[41].uv, (Vec2{1, 0}));  // the second corner of the first quad of "B"
}

TEST_F(DrawersTest, TheScratchMaskBecomesTheAlphaOfItsTexture) {
    Node* node = Node::Create("Card");
    auto* surface = node->AddComponent<ScratchSurface>();
    // A card of 4 by 2 units with a mask of 40 by 20 pixels, 10 to the unit. Stamps are given in
    // mask pixels, counted from the bottom left.
    surface->Initialize({4, 2}, 40, 20);
    auto* drawer = node->AddComponent<ScratchDrawer>();
    drawer->Draw(list);
    ASSERT_EQ(list.Commands().size(), 1u);
    // Kept across the second draw, so the checks below show that the drawer updates this same
    // texture and does not just make a new one.
    TexturePtr texture = list.Commands()[0].texture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->AlphaAt(0.1f, 0.5f), 1);
    // Erase the bottom-left corner; the texture's rows run top down, so it shows at v near 1.
    surface->Mask()->Stamp({2, 2}, 3, 3, ScratchBrushMode::Erase);
    const uint64_t version = texture->Version();
    list.Clear();
    drawer->Draw(list);
    EXPECT_GT(texture->Version(), version);
    // The centre of mask pixel 2 is 2.5, which gives u = 2.5 / 40. Rows are flipped, so v = 1 -
    // 2.5 / 20 = 0.875.
    EXPECT_EQ(texture->AlphaAt(2.5f / 40, 1 - 2.5f / 20), 0);
    EXPECT_EQ(texture->AlphaAt(0.9f, 0.1f), 1);
}

TEST_F(DrawersTest, AScratchPictureFoundByNameShowsThroughTheMask) {
    // 2 by 2 pixels of 4 bytes each, all zero at first; the loop sets byte 0, red, and byte 3,
    // alpha, to make them opaque red.
    TexturePtr red = TextureFromPixels(2, 2, std::vector<uint8_t>(16, 0), "red");
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<uint8_t*>(red->Surface()->pixels) + i * 4;
        p[0] = 255;
        p[3] = 255;
    }
    SetPictureLookup([&](const std::string& name) {
        return name == "Dirt" ? PictureRef{red, {}, nullptr} : PictureRef{};
    });
    Node* node = Node::Create("Card");
    auto* surface = node->AddComponent<ScratchSurface>();
    surface->picture = "Dirt";
    surface->Initialize({2, 2}, 20, 20);
    // (15,15) of 20 is three quarters along and three quarters up, which reads as u 0.75 and v
    // 0.25 in the texture.
    surface->Mask()->Stamp({15, 15}, 3, 3, ScratchBrushMode::Erase);
    node->AddComponent<ScratchDrawer>()->Draw(list);
    TexturePtr shown = list.Commands()[0].texture;
    // The first pixel is the top left one, well away from the stamp.
    const auto* px = static_cast<const uint8_t*>(shown->Surface()->pixels);
    EXPECT_EQ(px[0], 255);  // red where untouched
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(shown->AlphaAt(0.75f, 0.25f), 0);  // erased near the top right
}
