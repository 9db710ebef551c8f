// The draw list's order and the software rasteriser's pixels.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {
uint32_t PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}
// A picture of w x h texels, texel (x, y) given by `texel(x, y)` as four bytes R, G, B, A.
template <class Texel>
TexturePtr PaintedTexture(int w, int h, const std::string& name, Texel texel) {
    TexturePtr t = Texture::Create(w, h, name);
    if (!t) return t;
    SDL_Surface* s = t->Surface();
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> rgba = texel(x, y);
            std::copy(rgba.begin(), rgba.end(), row + x * 4);
        }
    }
    t->MarkChanged();
    return t;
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

namespace {
// A fixed pseudo-random sequence, so the scene is the same in every run.
struct Lcg {
    uint32_t state = 12345;
    float Next() {  // 0..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

std::vector<uint32_t> Pixels(SDL_Surface* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.push_back(PixelAt(s, x, y));
    return out;
}
}  // namespace

// Joined quads share the last command only while nothing else was added since and the texture, key and
// clip are the same; a command of many joined quads draws the pixels of the same quads added one by one.
TEST(DrawList, JoinedQuadsShareACommandAndDrawAsSeparateQuads) {
    TexturePtr a = Texture::Create(4, 4, "a"), b = Texture::Create(4, 4, "b");
    ASSERT_TRUE(a && b);
    for (const TexturePtr& t : {a, b}) {
        auto* p = static_cast<uint8_t*>(t->Surface()->pixels);
        for (int i = 0; i < 16; ++i)
            p[i * 4] = static_cast<uint8_t>(i * 16), p[i * 4 + 2] = 200, p[i * 4 + 3] = 180;
        t->MarkChanged();
    }
    DrawList joined, separate;
    auto both = [&](auto add) {
        add(joined, true);
        add(separate, false);
    };
    auto quad = [](float x, float y, float turn) {
        return [=](DrawList& list, bool join, const TexturePtr& t) {
            const float c = std::cos(turn) * 9, s = std::sin(turn) * 9;
            const Vec2 corners[4] = {{x - c + s, y - s - c},
                                     {x + c + s, y + s - c},
                                     {x + c - s, y + s + c},
                                     {x - c - s, y - s + c}};
            if (join)
                list.AddJoinedQuad(t, corners, Color(1, 1, 1, 0.7f));
            else
                list.AddQuad(t, corners, Color(1, 1, 1, 0.7f));
        };
    };
    // The commands after each step: the quad joined to the last one, or a new one.
    auto step = [&](const char* what, size_t commands, auto add) {
        both(add);
        EXPECT_EQ(joined.Commands().size(), commands) << what;
    };
    step("the first quad", 1, [&](DrawList& l, bool j) { quad(10, 10, 0.3f)(l, j, a); });
    step("the same texture", 1, [&](DrawList& l, bool j) { quad(16, 12, 0.9f)(l, j, a); });
    step("and again", 1, [&](DrawList& l, bool j) { quad(20, 18, 2.0f)(l, j, a); });
    step("another texture", 2, [&](DrawList& l, bool j) { quad(14, 16, 1.1f)(l, j, b); });
    step("back to the first", 3, [&](DrawList& l, bool j) { quad(18, 10, 0.5f)(l, j, a); });
    step("another sort key", 4, [&](DrawList& l, bool j) {
        l.SetSortKey({false, 0, 1});
        quad(12, 20, 0.2f)(l, j, a);
    });
    step("inside a clip", 5, [&](DrawList& l, bool j) {
        l.PushClip({5, 5, 20, 14});
        quad(15, 15, 0.7f)(l, j, a);
    });
    step("after the clip", 6, [&](DrawList& l, bool j) {
        l.PopClip();
        quad(22, 22, 1.7f)(l, j, a);
    });
    step("after other geometry", 8, [&](DrawList& l, bool j) {
        l.AddSprite(nullptr, {8, 24}, {6, 4}, 10, Color(0, 1, 0, 0.5f));
        quad(24, 8, 2.5f)(l, j, a);
    });
    size_t quads = 0;
    for (const auto& c : joined.Commands()) quads += c.indexCount / 6;
    EXPECT_EQ(quads, separate.Commands().size());
    joined.Sort();
    separate.Sort();
    const Color background(0.1f, 0.1f, 0.3f, 1);
    auto one = RenderTarget::Offscreen(33, 31), other = RenderTarget::Offscreen(33, 31);
    auto blank = RenderTarget::Offscreen(1, 1);
    ASSERT_TRUE(one && other && blank);
    one->Draw(joined, false, background);
    other->Draw(separate, false, background);
    blank->Clear(background);
    const std::vector<uint32_t> x = Pixels(one->Surface()), y = Pixels(other->Surface());
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < x.size(); ++i)
        differing += x[i] != y[i], drawn += x[i] != PixelAt(blank->Surface(), 0, 0);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 200);
}

// Hundreds of overlapping, turned, half-transparent quads in one list are filled as whole quads by the
// band threads; the same shapes given as separate triangles, a few at a time (each call small enough to
// be drawn on this thread alone), must give exactly the same picture: no pixel of a quad's inside
// diagonal or of a band boundary is blended twice or missed, and the order of drawing is kept.
TEST(SoftwareRaster, ParallelQuadsMatchTheSameTrianglesDrawnOneByOne) {
    constexpr int kW = 203, kH = 157;  // not multiples of the band height or of four
    const Color background(0.2f, 0.3f, 0.4f, 1);
    DrawList whole;
    std::vector<DrawList> pieces(1);
    Lcg rng;
    for (int i = 0; i < 400; ++i) {
        const Vec2 centre{rng.Next() * (kW + 20) - 10, rng.Next() * (kH + 20) - 10};
        // Some mirrored, so both windings are drawn.
        const Vec2 size{(2 + rng.Next() * 30) * (rng.Next() < 0.3f ? -1.0f : 1.0f), 2 + rng.Next() * 30};
        const Color tint(rng.Next(), rng.Next(), rng.Next(), 0.3f + 0.7f * rng.Next());
        const float degrees = rng.Next() * 360;
        whole.AddSprite(nullptr, centre, size, degrees, tint);
        // The same corners, as two triangles in separate commands.
        DrawList one;
        one.AddSprite(nullptr, centre, size, degrees, tint);
        const DrawVertex* v = one.Vertices().data();
        const uint32_t first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
        if (pieces.back().Commands().size() >= 60) pieces.emplace_back();
        pieces.back().AddTriangles(nullptr, std::span(v, 4), first);
        pieces.back().AddTriangles(nullptr, std::span(v, 4), second);
    }
    auto fast = RenderTarget::Offscreen(kW, kH);
    auto reference = RenderTarget::Offscreen(kW, kH);
    ASSERT_TRUE(fast && reference);
    fast->Clear(Color::White());  // the clear given to Draw replaces it
    fast->Draw(whole, true, background);
    reference->Clear(background);
    for (const DrawList& piece : pieces) reference->Draw(piece);
    const std::vector<uint32_t> a = Pixels(fast->Surface()), b = Pixels(reference->Surface());
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0);
    // And the scene really drew: most pixels are no longer the background.
    auto blank = RenderTarget::Offscreen(1, 1);
    ASSERT_TRUE(blank);
    blank->Clear(background);
    const uint32_t clear = PixelAt(blank->Surface(), 0, 0);
    int changed = 0;
    for (uint32_t p : a) changed += p != clear;
    EXPECT_GT(changed, kW * kH / 2);
}

// A quad whose corners are no parallelogram (a skeleton's deformed picture) is not filled as one polygon
// but as its two triangles, exactly as the same triangles given as a mesh: the diagonal blended once.
TEST(SoftwareRaster, AQuadThatIsNoParallelogramDrawsAsItsTwoTriangles) {
    const Color background(0.2f, 0.3f, 0.4f, 1), tint(1, 0.5f, 0.2f, 0.6f);
    const Vec2 corners[4] = {{3.2f, 2.7f}, {27.6f, 5.1f}, {22.3f, 21.8f}, {6.1f, 17.4f}};
    DrawList quad, mesh;
    quad.AddQuad(nullptr, corners, tint);
    quad.AddQuad(nullptr, corners, tint);  // twice: the second blends over the first
    ASSERT_EQ(quad.Vertices().size(), 8u);
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 2; ++k) mesh.AddTriangles(nullptr, std::span(quad.Vertices().data(), 4), idx);
    auto a = RenderTarget::Offscreen(31, 25), b = RenderTarget::Offscreen(31, 25);
    ASSERT_TRUE(a && b);
    a->Draw(quad, true, background);
    b->Draw(mesh, true, background);
    const std::vector<uint32_t> x = Pixels(a->Surface()), y = Pixels(b->Surface());
    int differing = 0, drawn = 0;
    for (size_t i = 0; i < x.size(); ++i) differing += x[i] != y[i], drawn += x[i] != x[0];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 200);
}

// The rasteriser's clear waits for the next draw, which clears each row as it draws it, or for the next
// look at the pixels; either way the pixels are those of clearing there and then.
TEST(SoftwareRaster, AClearWaitsForTheNextDrawOrLookAtThePixels) {
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    DrawList square;
    const Vec2 corners[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    square.AddQuad(nullptr, corners, Color(0, 1, 0, 0.5f));
    const DrawList nothing;
    auto expected = RenderTarget::Offscreen(9, 9);
    ASSERT_TRUE(expected);
    expected->Draw(square, true, red);
    const std::vector<uint32_t> squareOnRed = Pixels(expected->Surface());
    expected->Draw(nothing, true, blue);
    const std::vector<uint32_t> allBlue = Pixels(expected->Surface());
    ASSERT_NE(squareOnRed, allBlue);
    struct Case {
        const char* name;
        void (*steps)(RenderTarget&, const DrawList& square);
        const std::vector<uint32_t>& pixels;
    };
    const Case cases[] = {
        {"clear then draw", [](RenderTarget& t, const DrawList& q) { t.Clear(Color(1, 0, 0, 1)), t.Draw(q); },
         squareOnRed},
        {"clear then look", [](RenderTarget& t, const DrawList& q) { t.Draw(q), t.Clear(Color(0, 0, 1, 1)); },
         allBlue},
        {"the last of two clears",
         [](RenderTarget& t, const DrawList&) { t.Clear(Color(1, 0, 0, 1)), t.Clear(Color(0, 0, 1, 1)); },
         allBlue},
        {"clear, look, then draw over it",
         [](RenderTarget& t, const DrawList& q) {
             t.Clear(Color(1, 0, 0, 1));
             ASSERT_EQ(PixelAt(t.Surface(), 0, 0), 0xFF0000u);
             t.Draw(q);
         },
         squareOnRed},
        {"a clear given to the draw wins",
         [](RenderTarget& t, const DrawList& q) {
             t.Clear(Color(0, 0, 1, 1)), t.Draw(q, true, Color(1, 0, 0, 1));
         },
         squareOnRed},
    };
    for (const Case& c : cases) {
        auto target = RenderTarget::Offscreen(9, 9);
        ASSERT_TRUE(target);
        c.steps(*target, square);
        EXPECT_EQ(Pixels(target->Surface()), c.pixels) << c.name;
    }
}

// Short spans are drawn four pixels at a time with the lanes past the span left alone; at the right
// edge of the target the last pixels are drawn one by one. Spans of every short width, in the middle and
// against the edge, cover exactly their pixels.
TEST(SoftwareRaster, ShortTexturedSpansCoverExactlyTheirPixels) {
    TexturePtr red = Texture::Create(1, 1, "red");
    auto* p = static_cast<uint8_t*>(red->Surface()->pixels);
    p[0] = 255, p[3] = 255;
    constexpr int kW = 30;
    for (int width = 1; width <= 6; ++width) {
        for (int left : {3, 12, kW - width}) {
            auto target = RenderTarget::Offscreen(kW, 4);
            ASSERT_TRUE(target);
            DrawList list;
            const auto x0 = static_cast<float>(left), x1 = static_cast<float>(left + width);
            const Vec2 quad[4] = {{x0, 1}, {x1, 1}, {x1, 2}, {x0, 2}};
            list.AddQuad(red, quad, Color::White());
            target->Draw(list, true, Color(0, 0, 1, 1));
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= left && x < left + width;
                EXPECT_EQ(PixelAt(target->Surface(), x, 1), inside ? 0xFF0000u : 0x0000FFu)
                    << "width " << width << " at " << left << ", pixel " << x;
                EXPECT_EQ(PixelAt(target->Surface(), x, 0), 0x0000FFu);
            }
        }
    }
}

// Geometry gone wrong (a broken mesh, a runaway tween) draws what it can and never reads or writes
// outside the target or the texture: far-off corners, NaN corners, NaN and huge texture coordinates.
TEST(SoftwareRaster, WildGeometryStaysInsideTheTargetAndTheTexture) {
    TexturePtr red = Texture::Create(2, 2, "red");
    auto* p = static_cast<uint8_t*>(red->Surface()->pixels);
    for (int i = 0; i < 4; ++i) p[i * 4] = 255, p[i * 4 + 3] = 255;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec2 corners[4];
        UvRect uv;
        bool coversTheMiddle;
    };
    const Case cases[] = {
        {"far corners", {{-1e6f, -1e6f}, {1e6f, -1e6f}, {1e6f, 1e6f}, {-1e6f, 1e6f}}, {}, true},
        // Its edge equations overflow: dropped whole rather than drawn wrongly.
        {"corners beyond floats",
         {{-1e30f, -1e30f}, {1e30f, -1e30f}, {1e30f, 1e30f}, {-1e30f, 1e30f}},
         {},
         false},
        {"nan corner", {{0, 0}, {nan, 0}, {16, 16}, {0, 16}}, {}, false},
        {"nan uv", {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, {nan, 0, 1, 1}, true},
        {"huge uv", {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, {-1e20f, -1e20f, 1e20f, 1e20f}, true},
    };
    for (const Case& c : cases) {
        auto target = RenderTarget::Offscreen(16, 16);
        ASSERT_TRUE(target);
        DrawList list;
        list.AddQuad(red, c.corners, Color::White(), c.uv);
        target->Draw(list, true, Color(0, 0, 1, 1));
        EXPECT_EQ(PixelAt(target->Surface(), 8, 8), c.coversTheMiddle ? 0xFF0000u : 0x0000FFu) << c.name;
    }
}

// Threads are woken only for a frame with enough to draw; a small one is drawn by the caller alone.
TEST(SoftwareRaster, ThreadsFollowTheFrameWorkAndNeverChangeThePicture) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    const int usable = CPU_COUNT(&set);
    auto target = RenderTarget::Offscreen(1280, 720);
    ASSERT_TRUE(target);
    DrawList list;
    const Vec2 small[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    list.AddQuad(nullptr, small, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(target->Draw(list, true, Color::Black()).threads, 1);
    EXPECT_NE(PixelAt(target->Surface(), 20, 20), 0u);
    // Forty translucent full-screen layers.
    const Vec2 full[4] = {{0, 0}, {1280, 0}, {1280, 720}, {0, 720}};
    for (int i = 0; i < 40; ++i) list.AddQuad(nullptr, full, Color(0.1f * (i % 10), 0.5f, 0.2f, 0.3f));
    const RenderStats big = target->Draw(list, true, Color::Black());
    EXPECT_GE(big.threads, std::min(usable, 2));
    EXPECT_LE(big.threads, usable);
    // Every row drawn, by whichever thread: the last layer shows everywhere.
    const uint32_t corner = PixelAt(target->Surface(), 0, 0);
    EXPECT_NE(corner, 0u);
    EXPECT_EQ(PixelAt(target->Surface(), 1279, 719), corner);
    EXPECT_EQ(PixelAt(target->Surface(), 640, 360), corner);
}

// The thread count follows the path that draws: a frame of a little less than the work one core does in
// a millisecond on that path is drawn by this thread alone, one of a little more by two. The faster paths
// take more before a second thread is woken, and a frame the sixteen-pixel path draws alone in well under a
// millisecond wakes no thread there, though the eight-pixel path shares it out.
TEST(SoftwareRaster, TheThreadCountFollowsThePathThatDraws) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    if (CPU_COUNT(&set) < 2) GTEST_SKIP() << "needs two processors";
    constexpr int kWidth = 1000;
    const TexturePtr picture = PaintedTexture(16, 16, "stretched", [](int x, int y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 90, 200};
    });
    ASSERT_TRUE(picture);
    // One picture stretched over a rectangle of the full width and `rows` rows (drawn smoothly, as a
    // turned one): its work is its area and one polygon's setup, and no clear.
    const auto threadsFor = [&](int rows, RasterPath path) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, rows, 32, SDL_PIXELFORMAT_ARGB8888);
        DrawList list;
        const Vec2 r[4] = {
            {0, 0}, {kWidth, 0}, {kWidth, static_cast<float>(rows)}, {0, static_cast<float>(rows)}};
        list.AddQuad(picture, r, Color(1, 1, 1, 0.5f));
        const RenderStats stats = RasterizeDrawList(s, list, true, std::nullopt, path);
        const bool drawn = PixelAt(s, kWidth - 1, rows - 1) != 0 && PixelAt(s, 0, 0) != 0;
        SDL_FreeSurface(s);
        EXPECT_TRUE(drawn);
        return stats.threads;
    };
    for (const RasterPath path :
         {RasterPath::kAvx512, RasterPath::kAvx2, RasterPath::kSse2, RasterPath::kReference}) {
        const double perMs = PixelsPerMillisecond(path);
        const int under = static_cast<int>(perMs) / kWidth - 1, over = static_cast<int>(perMs) / kWidth + 1;
        EXPECT_EQ(threadsFor(under, path), 1) << static_cast<int>(path);
        EXPECT_EQ(threadsFor(over, path), 2) << static_cast<int>(path);
    }
    // Where the processor has the sixteen-pixel path (it falls to the eight-pixel one otherwise).
    if (PixelsPerMillisecond(RasterPath::kAvx512) > PixelsPerMillisecond(RasterPath::kAvx2)) {
        const int rows = static_cast<int>(PixelsPerMillisecond(RasterPath::kAvx2)) / kWidth + 100;
        EXPECT_EQ(threadsFor(rows, RasterPath::kAvx512), 1);
        EXPECT_EQ(threadsFor(rows, RasterPath::kAvx2), 2);
    }
}

// The work counts what each pixel costs to fill: the same area in opaque or translucent flat colour is
// drawn by this thread alone on every path, where pictures turned, or copied at their size through a
// tint (which blends every texel), wake a second thread.
TEST(SoftwareRaster, TheThreadCountFollowsTheCostOfWhatIsDrawn) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    if (CPU_COUNT(&set) < 2) GTEST_SKIP() << "needs two processors";
    constexpr int kWidth = 1000, kLayers = 4;
    enum Fill { kOpaque, kTranslucent, kCopied, kTurned };
    struct Case {
        const char* name;
        Fill fill;
        bool shared;  // more than one thread draws
    };
    const Case cases[] = {{"opaque colour", kOpaque, false},
                          {"translucent colour", kTranslucent, false},
                          {"pictures at their size, tinted", kCopied, true},
                          {"pictures turned half round", kTurned, true}};
    for (const RasterPath path :
         {RasterPath::kAvx512, RasterPath::kAvx2, RasterPath::kSse2, RasterPath::kReference}) {
        // Layers of the full target whose pixels add up to four times the work one core does in a
        // millisecond on this path.
        const int rows = static_cast<int>(PixelsPerMillisecond(path)) / kWidth;
        const TexturePtr picture = PaintedTexture(kWidth, rows, "layer", [](int x, int y) {
            return std::array<uint8_t, 4>{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 60, 255};
        });
        ASSERT_TRUE(picture);
        for (const Case& c : cases) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, rows, 32, SDL_PIXELFORMAT_ARGB8888);
            DrawList list;
            const float w = kWidth, h = static_cast<float>(rows);
            const Vec2 r[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            for (int i = 0; i < kLayers; ++i) {
                if (c.fill == kOpaque) list.AddQuad(nullptr, r, Color(0.2f * i, 0.5f, 0.3f, 1));
                if (c.fill == kTranslucent) list.AddQuad(nullptr, r, Color(0.2f * i, 0.5f, 0.3f, 0.5f));
                if (c.fill == kCopied) list.AddQuad(picture, r, Color(1, 0.9f, 0.8f, 0.9f));
                if (c.fill == kTurned) list.AddSprite(picture, {w / 2, h / 2}, {w, h}, 180, Color::White());
            }
            const RenderStats stats = RasterizeDrawList(s, list, true, std::nullopt, path);
            const bool drawn = PixelAt(s, kWidth - 1, rows - 1) != 0 && PixelAt(s, 0, 0) != 0;
            SDL_FreeSurface(s);
            EXPECT_TRUE(drawn) << c.name;
            EXPECT_EQ(stats.threads > 1, c.shared) << c.name << " on path " << static_cast<int>(path);
        }
    }
}

// A frame with the work for several threads has its polygons binned, set up and drawn by all of them;
// confined to one processor, the same frame is binned, set up and drawn by this thread alone. Both give the
// same pixels: no band draws a polygon before it is set up, and the levels the threads prepare as they first
// need them (each picture here is new to the frame) are the ones a single thread prepares.
TEST(SoftwareRaster, AFrameSetUpAndDrawnByManyThreadsMatchesOneThread) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "needs two processors";
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    struct Case {
        const char* name;
        int count;
        float size;    // pixels, before a random scale of 0.5 to 1.5
        int pictures;  // distinct pictures, each used by every so many polygons
        bool mixed;    // also flat colours, separate triangles, clipped and off-screen ones
        bool joined;   // pictures joined into long commands, as a particle system's
    };
    const Case cases[] = {
        {"thousands of small turned pictures fading out", 20000, 14, 3, false, false},
        {"pictures, colours, triangles and clips together", 1500, 30, 5, true, false},
        {"long joined commands, colours, triangles and clips", 12000, 14, 3, true, true},
    };
    for (const Case& c : cases) {
        std::vector<TexturePtr> pictures;
        for (int k = 0; k < c.pictures; ++k) {
            const int side = 16 << k;  // read at different levels
            TexturePtr t = PaintedTexture(side, side, "picture " + std::to_string(k), [k](int x, int y) {
                return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 7 + k * 40),
                                              static_cast<uint8_t>(y * 5), static_cast<uint8_t>((x ^ y) * 3),
                                              static_cast<uint8_t>(x < 2 || y < 2 ? 0 : 60 + (x * y) % 196)};
            });
            ASSERT_TRUE(t);
            pictures.push_back(t);
        }
        DrawList list;
        Lcg rng;
        for (int i = 0; i < c.count; ++i) {
            const Vec2 centre{rng.Next() * 1400 - 60, rng.Next() * 840 - 60};
            const float side = c.size * (0.5f + rng.Next());
            // Some fully transparent, as a particle at the end of its life.
            const Color tint(rng.Next(), rng.Next(), 1, i % 17 == 0 ? 0.0f : rng.Next());
            const TexturePtr& picture = pictures[static_cast<size_t>(i / 50 % c.pictures)];
            // Joined pictures come in runs of forty between the others.
            const bool mixed = c.mixed && (!c.joined || i % 50 < 10);
            if (mixed && i % 10 == 3) list.PushClip({100.5f, 80.25f, 700, 400});
            if (mixed && i % 7 == 0) {
                list.AddSprite(nullptr, centre, {side, side * 0.6f}, rng.Next() * 360, tint);
            } else if (mixed && i % 7 == 1) {
                const DrawVertex v[3] = {
                    {centre, tint, {0, 0}},
                    {centre + Vec2{side, side * 0.3f}, tint, {1, 0.2f}},
                    {centre + Vec2{side * 0.2f, side}, Color(1, 0.5f, 0, 0.7f), {0.3f, 1}}};
                const uint32_t idx[3] = {0, 1, 2};
                list.AddTriangles(picture, v, idx);
            } else if (c.joined) {
                // A quad after a command of triangles with the same picture joins it.
                const Affine2 turn = Affine2::Rotate(rng.Next() * 360);
                const Vec2 hx = turn.ApplyVector({side * 0.5f, 0}), hy = turn.ApplyVector({0, side * 0.5f});
                const Vec2 corners[4] = {centre - hx + hy, centre + hx + hy, centre + hx - hy,
                                         centre - hx - hy};
                list.AddJoinedQuad(picture, corners, tint);
            } else {
                list.AddSprite(picture, centre, {side, side}, rng.Next() * 360, tint);
            }
            if (mixed && i % 10 == 3) list.PopClip();
        }
        const Color background(0.1f, 0.2f, 0.3f, 1);
        auto many = RenderTarget::Offscreen(1280, 720);
        auto single = RenderTarget::Offscreen(1280, 720);
        auto blank = RenderTarget::Offscreen(1, 1);
        ASSERT_TRUE(many && single && blank);
        blank->Clear(background);
        const RenderStats manyStats = many->Draw(list, true, background);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        const RenderStats singleStats = single->Draw(list, true, background);
        ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
        EXPECT_GE(manyStats.threads, 2) << c.name;
        EXPECT_EQ(singleStats.threads, 1) << c.name;
        const std::vector<uint32_t> a = Pixels(many->Surface()), b = Pixels(single->Surface());
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            differing += a[i] != b[i];
            drawn += a[i] != PixelAt(blank->Surface(), 0, 0);
        }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(drawn, 1280 * 720 / 4) << c.name;  // the frame really drew
    }
}

// A picture drawn at a fraction of its size reads a smaller level whose colours are averaged by
// opacity: a fine checker of opaque red and transparent black shows as half-transparent pure red, where
// reading every eighth texel would show one of the two, and a transparent neighbour never darkens it.
TEST(SoftwareRaster, APictureDrawnMuchSmallerShowsItsAverageColour) {
    TexturePtr checker = Texture::Create(64, 64, "checker");
    SDL_Surface* s = checker->Surface();
    for (int y = 0; y < 64; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 64; ++x) {
            const bool red = (x + y) % 2 == 0;
            row[x * 4 + 0] = red ? 255 : 0;
            row[x * 4 + 3] = red ? 255 : 0;
        }
    }
    checker->MarkChanged();
    ASSERT_EQ(checker->LevelCount(), 7);
    const Texture::Level one = checker->LevelAt(1);
    EXPECT_EQ(one.width, 32);
    EXPECT_EQ(one.pixels[0] & 0xFFFFFF, 0x0000FFu);  // RGBA32 in memory: pure red
    EXPECT_NEAR(static_cast<int>(one.pixels[0] >> 24), 128, 1);

    auto target = RenderTarget::Offscreen(32, 32);
    ASSERT_TRUE(target);
    DrawList list;
    list.AddSprite(checker, {16, 16}, {8, 8}, 0, Color::White());
    target->Draw(list, true, Color::White());
    const uint32_t centre = PixelAt(target->Surface(), 16, 16);
    EXPECT_EQ((centre >> 16) & 0xFF, 0xFFu);                      // red stays full
    EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 127, 3);  // half of white's green shows through
    EXPECT_EQ(centre & 0xFF, (centre >> 8) & 0xFF);
    // Editing the pixels rebuilds the levels.
    for (int y = 0; y < 64; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 64; ++x) row[x * 4 + 3] = 255;
    }
    checker->MarkChanged();
    EXPECT_EQ(checker->LevelAt(1).pixels[0] >> 24, 255u);
}

// A turned picture is sampled smoothly: along its edge the pixels step gradually from the background to
// the picture, and the colour of a transparent margin never bleeds into the edge. A green square with a
// transparent white border, turned over red: no blue shows anywhere, red and green always add up to
// full, and the edge pixels are shades in between.
TEST(SoftwareRaster, ATurnedPictureHasSmoothEdgesThatATransparentMarginNeverTints) {
    constexpr int kSide = 32;
    TexturePtr square = PaintedTexture(kSide, kSide, "square", [](int x, int y) {
        const bool inside = x >= 4 && x < kSide - 4 && y >= 4 && y < kSide - 4;
        return std::array<uint8_t, 4>{static_cast<uint8_t>(inside ? 0 : 255), 255,
                                      static_cast<uint8_t>(inside ? 0 : 255),
                                      static_cast<uint8_t>(inside ? 255 : 0)};
    });
    ASSERT_TRUE(square);
    struct Case {
        const char* name;
        float degrees, side;
    };
    for (const Case& c : {Case{"turned", 30, kSide}, Case{"turned and enlarged", 17, kSide * 1.7f}}) {
        auto target = RenderTarget::Offscreen(64, 64);
        ASSERT_TRUE(target);
        DrawList list;
        list.AddSprite(square, {32, 32}, {c.side, c.side}, c.degrees, Color::White());
        target->Draw(list, true, Color(1, 0, 0, 1));
        int between = 0, green = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = PixelAt(target->Surface(), x, y);
                const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                ASSERT_LE(b, 1) << c.name << " at " << x << "," << y;
                ASSERT_NEAR(r + g, 255, 4) << c.name << " at " << x << "," << y;
                between += g > 8 && g < 247;
                green += g == 255;
            }
        }
        EXPECT_GT(green, 200) << c.name;
        // Every edge pixel the square's outline crosses is a shade: about its perimeter in pixels.
        EXPECT_GT(between, 60) << c.name;
    }
}

// The vector spans (SSE2, and AVX2 and AVX-512 where the processor has them; a path it lacks falls back
// to the next one down) and the pixel-by-pixel reference give exactly the same picture: pictures turned,
// enlarged, shrunk (a smaller level), copied one to one, mirrored, cut from an atlas, tinted,
// half-transparent, hanging over the target's edges and a clip, and flat colours, drawn in many sizes
// and positions (spans of every length and phase) over a patterned background.
TEST(SoftwareRaster, VectorSpansGiveTheReferencePixels) {
    constexpr int kSide = 24;
    // Colours and opacities that vary texel by texel, a transparent margin and an opaque middle.
    TexturePtr picture = PaintedTexture(kSide, kSide, "picture", [](int x, int y) {
        const bool margin = x < 3 || y < 3 || x >= kSide - 3 || y >= kSide - 3;
        const bool middle = x >= 8 && x < 16 && y >= 8 && y < 16;
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 10),
                                      static_cast<uint8_t>((x * y * 7) & 0xFF),
                                      static_cast<uint8_t>(margin   ? 0
                                                           : middle ? 255
                                                                    : 40 + (x * 13 + y * 5) % 200)};
    });
    ASSERT_TRUE(picture);
    // Wider than the widest group of pixels, and mostly opaque: long opaque runs broken by a column of
    // translucent texels and a few transparent ones, so that copied groups are all opaque, mixed or empty.
    constexpr int kWide = 40;
    TexturePtr wide = PaintedTexture(kWide, kWide, "wide", [](int x, int y) {
        const uint8_t a = x == 21 ? 128 : (x * 7 + y * 3) % 29 == 0 ? 0 : (x + y) % 17 == 0 ? 90 : 255;
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(255 - y * 5),
                                      static_cast<uint8_t>((x * y) & 0xFF), a};
    });
    ASSERT_TRUE(wide);
    struct Case {
        const char* name;
        float side, degrees;
        Color tint;
        UvRect uv;
        bool textured = true;
        const TexturePtr* texture = nullptr;  // the picture above unless given
    };
    const Case cases[] = {
        {"one to one", kSide, 0, Color::White(), {}},
        {"one to one, tinted and half-transparent", kSide, 0, Color(0.9f, 0.4f, 0.7f, 0.6f), {}},
        {"one to one, mostly opaque", kWide, 0, Color::White(), {}, true, &wide},
        {"one to one, mostly opaque, tinted", kWide, 0, Color(0.5f, 1, 0.25f, 1), {}, true, &wide},
        {"one to one, mostly opaque, translucent", kWide, 0, Color(1, 1, 1, 0.7f), {}, true, &wide},
        {"turned", kSide, 30, Color::White(), {}},
        {"turned, tinted and half-transparent", kSide, 200, Color(0.3f, 1, 0.6f, 0.45f), {}},
        {"enlarged and turned", kSide * 2.3f, 77, Color::White(), {}},
        {"enlarged upright", kSide * 1.5f, 0, Color(1, 1, 1, 0.8f), {}},
        {"shrunk to a smaller level", kSide * 0.3f, 12, Color::White(), {}},
        // Rows of 1 to about 20 pixels, of many lengths side by side.
        {"small and turned, tinted", kSide * 0.55f, 41, Color(0.8f, 1, 0.5f, 0.9f), {}},
        {"mirrored, from part of the picture", kSide * 1.2f, 145, Color::White(), {0.9f, 0.1f, 0.2f, 0.8f}},
        {"flat colour, translucent", kSide * 0.8f, 33, Color(0.2f, 0.7f, 0.9f, 0.35f), {}, false},
        {"flat colour, opaque", kSide * 0.6f, 0, Color(0.8f, 0.1f, 0.3f, 1), {}, false},
    };
    constexpr int kW = 101, kH = 67;  // not multiples of four or of the band height
    const auto Backdrop = [](int x, int y) {
        return static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 3) << 8 | 0x40;
    };
    for (const Case& c : cases) {
        DrawList list;
        Lcg rng;
        for (int i = 0; i < 40; ++i) {
            // Centres from outside the target's edges to its middle; every tenth one inside a clip.
            const Vec2 centre{rng.Next() * (kW + 30) - 15, rng.Next() * (kH + 30) - 15};
            // Sizes vary, but a picture drawn at its size stays at its size (its texels are copied).
            const float scale =
                c.degrees == 0 && (c.side == kSide || c.side == kWide) ? 1.0f : 0.7f + 0.6f * rng.Next();
            if (i % 10 == 9) list.PushClip({20.5f, 10.25f, 37, 29});
            const TexturePtr& texture = !c.textured ? nullptr : c.texture ? *c.texture : picture;
            const float half = c.side * scale / 2;
            if (c.degrees == 0) {  // upright in these pixels, y down
                const Vec2 quad[4] = {centre + Vec2{-half, -half}, centre + Vec2{half, -half},
                                      centre + Vec2{half, half}, centre + Vec2{-half, half}};
                list.AddQuad(texture, quad, c.tint, c.uv);
            } else {
                list.AddSprite(texture, centre, {2 * half, 2 * half}, c.degrees + 10 * rng.Next(), c.tint,
                               c.uv);
            }
            if (i % 10 == 9) list.PopClip();
        }
        const RasterPath paths[] = {RasterPath::kReference, RasterPath::kSse2, RasterPath::kAvx2,
                                    RasterPath::kAvx512, RasterPath::kFast};
        const char* const pathNames[] = {"reference", "SSE2", "AVX2", "AVX-512", "fastest"};
        constexpr int kPaths = std::size(paths);
        std::vector<uint32_t> pictures[kPaths];
        for (int k = 0; k < kPaths; ++k) {
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(target, nullptr);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    static_cast<uint32_t*>(target->pixels)[y * (target->pitch / 4) + x] =
                        0xFF000000u | Backdrop(x, y);
            RasterizeDrawList(target, list, true, std::nullopt, paths[k]);
            pictures[k] = Pixels(target);
            SDL_FreeSurface(target);
        }
        int drawn = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i)
            drawn += pictures[0][i] != Backdrop(static_cast<int>(i) % kW, static_cast<int>(i) / kW);
        for (int k = 1; k < kPaths; ++k) {
            int differing = 0;
            for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[k][i] != pictures[0][i];
            EXPECT_EQ(differing, 0) << c.name << ", " << pathNames[k];
        }
        EXPECT_GT(drawn, kW * kH / 8) << c.name;  // the scene really drew
    }
}
