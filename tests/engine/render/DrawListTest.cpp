// The draw list's order and the software rasteriser's pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {
uint32_t PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}
}  // namespace

TEST(DrawList, SortsByLayerThenOrderKeepingSubmissionOrderAmongEquals) {
    DrawList list;
    const Vec2 q[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.SetSortKey({true, 0, 0});
    list.AddQuad(nullptr, q, Color::White());  // overlay: last whatever its layer
    list.SetSortKey({false, 2, 0});
    list.AddQuad(nullptr, q, Color::White());
    list.SetSortKey({false, 1, 5});
    list.AddQuad(nullptr, q, Color::White());
    list.AddQuad(nullptr, q, Color::White());
    list.SetSortKey({false, 1, -1});
    list.AddQuad(nullptr, q, Color::White());
    list.Sort();
    std::vector<uint64_t> order;
    for (const auto& c : list.Commands()) order.push_back(c.sequence);
    EXPECT_EQ(order, (std::vector<uint64_t>{4, 2, 3, 1, 0}));
}

TEST(DrawList, BadMeshAndDegenerateFanDrawNothing) {
    DrawList list;
    const DrawVertex v[2] = {};
    list.AddFan(nullptr, v);
    const uint32_t idx[3] = {0, 1, 7};
    list.AddTriangles(nullptr, v, idx);
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_TRUE(list.Vertices().empty());
}

TEST(SoftwareRaster, QuadCoversExactlyItsPixelsBlendsAlphaAndHonoursTheClip) {
    auto target = RenderTarget::Offscreen(64, 32);
    ASSERT_TRUE(target);
    target->Clear(Color::Black());
    DrawList list;
    const Vec2 quad[4] = {{10, 4}, {20, 4}, {20, 14}, {10, 14}};  // pixels: x 10..19, y 4..13
    list.AddQuad(nullptr, quad, Color(1, 0, 0, 1));
    list.AddQuad(nullptr, quad, Color(0, 0, 1, 0.5f));
    list.PushClip({40, 0, 4, 32});
    const Vec2 wide[4] = {{30, 0}, {60, 0}, {60, 32}, {30, 32}};
    list.AddQuad(nullptr, wide, Color::White());
    list.PopClip();
    const RenderStats stats = target->Draw(list);
    EXPECT_EQ(stats.triangles, 6);
    SDL_Surface* s = target->Surface();
    const uint32_t blended = PixelAt(s, 10, 4);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);  // half red left
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 128, 2);          // half blue over it
    EXPECT_EQ(PixelAt(s, 19, 13), blended);  // the diagonal shared by both halves is not drawn twice
    EXPECT_EQ(PixelAt(s, 15, 8), blended);
    EXPECT_EQ(PixelAt(s, 20, 8), 0u);
    EXPECT_EQ(PixelAt(s, 9, 8), 0u);
    EXPECT_EQ(PixelAt(s, 15, 14), 0u);
    EXPECT_EQ(PixelAt(s, 39, 10), 0u);
    EXPECT_EQ(PixelAt(s, 40, 10), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(s, 43, 10), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(s, 44, 10), 0u);
}

TEST(SoftwareRaster, TexturedSpriteSamplesItsPicture) {
    auto target = RenderTarget::Offscreen(32, 32);
    ASSERT_TRUE(target);
    target->Clear(Color::Black());
    TexturePtr tex = Texture::Create(2, 1, "two");
    auto* p = static_cast<uint8_t*>(tex->Surface()->pixels);
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 255, 0, 255};  // red | green
    std::copy(pixels, pixels + 8, p);
    DrawList list;
    list.AddSprite(tex, {16, 16}, {20, 10}, 0, Color::White());
    target->Draw(list);
    EXPECT_EQ(PixelAt(target->Surface(), 8, 16), 0xFF0000u);
    EXPECT_EQ(PixelAt(target->Surface(), 23, 16), 0x00FF00u);
}

TEST(RenderTargets, SdlGeometryPathAndOurRasteriserShowTheSamePicture) {
    TexturePtr tex = Texture::Create(1, 1, "dot");
    static_cast<uint8_t*>(tex->Surface()->pixels)[0] = 255;  // opaque red
    static_cast<uint8_t*>(tex->Surface()->pixels)[3] = 255;
    DrawList list;
    list.AddSprite(tex, {16, 16}, {20, 20}, 0, Color::White());
    list.AddSprite(tex, {40, 16}, {20, 20}, 0, Color(0, 1, 1, 1));  // tinted to black
    list.PushClip({0, 0, 64, 8});
    const Vec2 band[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    list.AddQuad(nullptr, band, Color(0, 0, 1, 1));
    list.PopClip();
    for (bool batched : {true, false}) {
        auto ours = RenderTarget::Offscreen(64, 32);
        auto sdl = RenderTarget::Offscreen(64, 32, true);
        ASSERT_TRUE(ours && sdl);
        for (RenderTarget* t : {ours.get(), sdl.get()}) {
            t->Clear(Color(0, 1, 0, 1));
            t->Draw(list, batched);
            t->Flush();
        }
        for (auto [x, y] : {std::pair{16, 16}, {40, 16}, {16, 4}, {60, 28}, {60, 4}}) {
            EXPECT_EQ(PixelAt(ours->Surface(), x, y), PixelAt(sdl->Surface(), x, y))
                << x << "," << y << " batched " << batched;
        }
        EXPECT_EQ(PixelAt(ours->Surface(), 16, 16), 0xFF0000u);
        EXPECT_EQ(PixelAt(ours->Surface(), 40, 16), 0x000000u);
        EXPECT_EQ(PixelAt(ours->Surface(), 60, 4), 0x0000FFu);
        EXPECT_EQ(PixelAt(ours->Surface(), 60, 28), 0x00FF00u);
    }
}
