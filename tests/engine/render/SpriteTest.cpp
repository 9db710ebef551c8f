// Pictures by name: an SVG in the assets' pictures folder, then a PNG, then a placeholder coloured from the
// name; one shared sprite per name. Vector pictures are drawn from rasterisations at the size they cover.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/effects/Drawers.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
// A 300 x 300 toy in the house style: a round body with an ink outline and a rounded patch.
constexpr const char* kToy = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 300">
  <circle cx="150" cy="150" r="130" fill="#F2994A" stroke="#2E2A3A" stroke-width="10"/>
  <rect x="95" y="105" width="110" height="80" rx="24" fill="#FFFFFF" stroke="#2E2A3A" stroke-width="6"/>
  <circle cx="120" cy="235" r="14" fill="#2E2A3A"/>
</svg>
)";
}  // namespace

class SpriteTest : public Testing::TestWorld {
protected:
    SpriteTest() { Sprites::SetAssetsDirectory(DataDir() / "assets"); }
    ~SpriteTest() override {
        Sprites::SetAssetsDirectory({});
        Screen::SetSize(1280, 720);
    }
    void Write(const std::string& relative, const std::string& text) {
        const auto file = DataDir() / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WritePng(const std::string& relative, int w, int h) {
        const auto file = DataDir() / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
};

TEST_F(SpriteTest, PicturesAreLookedUpAsSvgThenPngThenTheOlderPlace) {
    Write("pictures/Toys/Both.svg", kToy);
    WritePng("pictures/Toys/Both.png", 3, 2);
    WritePng("pictures/Toys/Bitmap.png", 3, 2);
    WritePng("Toys/Old.png", 5, 4);

    SpritePtr both = Sprites::Get("Toys/Both");
    EXPECT_FALSE(both->placeholder);
    ASSERT_TRUE(both->vector);
    EXPECT_EQ(both->PixelSize(), (Vec2{300, 300}));  // the viewBox, canvas units
    EXPECT_EQ(Sprites::Get("Toys/Both"), both);      // cached and shared

    SpritePtr bitmap = Sprites::Get("Toys/Bitmap");
    EXPECT_FALSE(bitmap->placeholder);
    EXPECT_FALSE(bitmap->vector);
    EXPECT_EQ(bitmap->PixelSize(), (Vec2{3, 2}));
    EXPECT_EQ(Sprites::Get("Toys/Old")->PixelSize(), (Vec2{5, 4}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Picture missing"), 0);
}

TEST_F(SpriteTest, AMissingPictureIsAPlaceholderWithoutALabelWarnedOnce) {
    SpritePtr missing = Sprites::Get("Menu/Nowhere");
    Sprites::Get("Menu/Nowhere");
    EXPECT_TRUE(missing->placeholder);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Picture missing: \"Menu/Nowhere\""), 1);
    ASSERT_TRUE(missing->texture);
    const Color want = Sprites::PlaceholderColor("Menu/Nowhere");
    const SDL_Surface* s = missing->texture->Surface();
    // The middle, where a label would be, is the plain fill.
    for (int x = 40; x < 88; x += 4) {
        const auto* px = static_cast<const uint8_t*>(s->pixels) + 64 * s->pitch + x * 4;
        EXPECT_NEAR(px[0], want.r * 255, 1) << x;
        EXPECT_NEAR(px[1], want.g * 255, 1) << x;
        EXPECT_NEAR(px[2], want.b * 255, 1) << x;
    }
    EXPECT_EQ(missing->texture->AlphaAt(0.005f, 0.005f), 0);  // rounded corner: transparent
    EXPECT_FALSE(Sprites::PlaceholderColor("Menu/Nowhere") == Sprites::PlaceholderColor("Menu/Elsewhere"));
}

TEST_F(SpriteTest, ABrokenSvgIsLoggedAndFallsBackToThePngOrThePlaceholder) {
    struct Case {
        const char* what;
        std::string svg;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not svg", "hello, not a picture"},
        {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"5\"/></svg>"},
        {"flat viewBox", "<svg viewBox=\"0 0 300 0\"><circle r=\"5\"/></svg>"},
        {"bad viewBox", "<svg viewBox=\"0 0 three hundred\"></svg>"},
        {"unclosed tag", "<svg viewBox=\"0 0 30 30\""},
        {"huge viewBox", "<svg viewBox=\"0 0 1e30 1e30\"></svg>"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string withPng = "Broken/WithPng" + std::to_string(i),
                          alone = "Broken/Alone" + std::to_string(i);
        ++i;
        Write("pictures/" + withPng + ".svg", c.svg);
        WritePng("pictures/" + withPng + ".png", 3, 2);
        Write("pictures/" + alone + ".svg", c.svg);
        log.Clear();

        SpritePtr png = Sprites::Get(withPng);
        EXPECT_FALSE(png->placeholder);
        EXPECT_FALSE(png->vector);
        EXPECT_EQ(png->PixelSize(), (Vec2{3, 2}));
        SpritePtr placeholder = Sprites::Get(alone);
        EXPECT_TRUE(placeholder->placeholder);
        EXPECT_EQ(log.Count(LogLevel::Error, "is not a usable SVG"), 2);
        EXPECT_EQ(log.Count(LogLevel::Error, alone + ".svg"), 1);
    }
}

// Draws one vector picture at its native size on a canvas of the reference screen, at several window
// sizes, and compares what each target shows with a rasterisation made directly at the drawn size.
class VectorPictureTest : public SpriteTest {
protected:
    VectorPictureTest() {
        Sprites::SetScreenScale(0.5f);  // the 621-pixel-high window most cases start on
        Write("pictures/Toy.svg", kToy);
        Node::Create("Camera")->AddComponent<Camera>()->backgroundColor = Color::Black();
        Node* root = Node::Create("Canvas");
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {2208, 1242};
        scaler->matchWidthOrHeight = 1;
        root->AddComponent<Canvas>();
        Node* n = Node::Create("Toy", root);
        image = n->AddComponent<Image>();
        image->sprite = Sprites::Get("Toy");
        image->SetNativeSize();
        RectTransform* rt = RectTransform::Of(n);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({100, 100});
    }
    // Draws a frame on a `height`-pixel-high 16:9 window (the canvas has 1242 units of height).
    std::unique_ptr<RenderTarget> Draw(int width, int height, bool sdlSoftware) {
        Screen::SetSize(width, height);
        Step();  // the canvases refresh against the new screen
        auto target = RenderTarget::Offscreen(width, height, sdlSoftware);
        Presentation::Of(world()).RenderTo(*target);
        target->Flush();
        return target;
    }
    struct Difference {
        double mean = 0;  // channel levels, 0..255
        int most = 0;     // the largest channel difference
        int off = 0;      // pixels with a channel more than 16 levels off
    };
    // How the target's pixels over the picture's place (the canvas point (100, 100) at the bottom-left,
    // `side` pixels square) differ from `reference` stretched over it, on black.
    static Difference Compare(const RenderTarget& target, float scale, int side, const Texture& reference) {
        const SDL_Surface* s = target.Surface();
        const SDL_Surface* ref = reference.Surface();
        const int x0 = static_cast<int>(std::lround(100 * scale));
        const int y0 = s->h - static_cast<int>(std::lround(100 * scale)) - side;
        Difference out;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const auto* want = static_cast<const uint8_t*>(ref->pixels) +
                                   (y * ref->h / side) * ref->pitch + (x * ref->w / side) * 4;
                const uint32_t got =
                    static_cast<const uint32_t*>(s->pixels)[(y0 + y) * (s->pitch / 4) + x0 + x];
                uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(got, s->format, &r, &g, &b);
                const uint8_t have[3] = {r, g, b};
                int pixel = 0;
                for (int c = 0; c < 3; ++c)
                    pixel = std::max(pixel, std::abs(have[c] - want[c] * want[3] / 255));
                out.mean += pixel;
                out.most = std::max(out.most, pixel);
                out.off += pixel > 16 ? 1 : 0;
            }
        }
        out.mean /= static_cast<double>(side) * side;
        return out;
    }
    Image* image = nullptr;
};

TEST_F(VectorPictureTest, APictureDrawnAtTwoWindowSizesIsCrispAtBothOnBothBackends) {
    const VectorPicture& toy = *image->sprite->vector;
    const TexturePtr small = Sprites::Rasterise(toy, 150, 150, "small");
    const TexturePtr large = Sprites::Rasterise(toy, 300, 300, "large");
    ASSERT_TRUE(small && large);
    for (const bool sdlSoftware : {false, true}) {
        SCOPED_TRACE(sdlSoftware ? "SDL software renderer" : "our rasteriser");
        struct Size {
            int width, height, side;
            float scale;  // pixels per canvas unit
            const Texture* exact;
            const Texture* other;
        };
        for (const Size& size : {Size{1104, 621, 150, 0.5f, small.get(), large.get()},
                                 Size{2208, 1242, 300, 1.0f, large.get(), small.get()},
                                 Size{1104, 621, 150, 0.5f, small.get(), large.get()}}) {
            SCOPED_TRACE(size.height);
            const auto target = Draw(size.width, size.height, sdlSoftware);
            EXPECT_EQ(image->sprite->texture->Width(), size.side);  // drawn from a raster of its size
            const Difference exact = Compare(*target, size.scale, size.side, *size.exact);
            EXPECT_LT(exact.mean, 0.5);
            EXPECT_LE(exact.most, 3);
            EXPECT_EQ(exact.off, 0);
            // What a raster made for the other window would look like here: its edges are visibly off.
            const Difference other = Compare(*target, size.scale, size.side, *size.other);
            EXPECT_GT(other.off, size.side);
        }
    }
}

TEST_F(VectorPictureTest, ASizeThatChangesEveryFrameKeepsFewRastersAndSettlesOnTheExactSize) {
    Draw(1104, 621, false);
    RectTransform* rt = RectTransform::Of(image->GetNode());
    const uint64_t before = Sprites::RasterCount();
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {  // a steady zoom from 300 to 600 canvas units
        rt->SetSize({300.0f + 5.0f * static_cast<float>(f + 1), 300.0f + 5.0f * static_cast<float>(f + 1)});
        Draw(1104, 621, false);
        EXPECT_LE(image->sprite->vector->rasters.size(), Sprites::kRastersPerPicture);
    }
    EXPECT_LT(Sprites::RasterCount() - before, static_cast<uint64_t>(frames / 4));
    // Held still, it is redrawn from a raster of exactly its size within a few frames.
    for (int f = 0; f < 4; ++f) Draw(1104, 621, false);
    EXPECT_EQ(image->sprite->texture->Width(), 300);
    EXPECT_LE(image->sprite->vector->rasters.size(), Sprites::kRastersPerPicture);
}

TEST_F(VectorPictureTest, AFrameMakesABoundedNumberOfNewRasters) {
    std::vector<Image*> images{image};
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Toy" + std::to_string(i);
        Write("pictures/" + name + ".svg", kToy);
        Node* n = Node::Create(name, image->GetNode()->GetParent());
        images.push_back(n->AddComponent<Image>());
        images.back()->sprite = Sprites::Get(name);
        images.back()->SetNativeSize();
    }
    Draw(1104, 621, false);
    // Every picture doubles its size at once: each frame makes its budget of rasters, the rest draw from
    // what they have, and the following frames catch up.
    for (Image* i : images) RectTransform::Of(i->GetNode())->SetSize({600, 600});
    const int perFrame = Sprites::kRastersPerFrame;
    ASSERT_LT(perFrame, static_cast<int>(images.size()));
    for (int frame = 0; frame * perFrame < static_cast<int>(images.size()); ++frame) {
        const uint64_t before = Sprites::RasterCount();
        Draw(1104, 621, false);
        EXPECT_EQ(Sprites::RasterCount() - before, static_cast<uint64_t>(perFrame)) << frame;
    }
    for (Image* i : images) EXPECT_EQ(i->sprite->texture->Width(), 300);

    // A still (a screenshot) has no later frame to catch up in: it draws every picture sharp at once,
    // even a size that has not held still.
    for (Image* i : images) RectTransform::Of(i->GetNode())->SetSize({420, 420});
    Step();
    auto still = RenderTarget::Offscreen(1104, 621);
    Presentation::Of(world()).RenderStill(*still);
    for (Image* i : images) EXPECT_EQ(i->sprite->texture->Width(), 210);
}

TEST_F(VectorPictureTest, APictureTheLibraryFitsAPixelOffIsRasterisedOnceForItsSize) {
    // A long bar: asked for 719 x 52 pixels, the library fits it into 717 x 53.
    Write("pictures/Bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1240 90">
  <rect x="5" y="5" width="1230" height="80" rx="40" fill="#E8D9B8"/></svg>)");
    image->sprite = Sprites::Get("Bar");
    RectTransform::Of(image->GetNode())->SetSize({1438, 104});  // 719 x 52 pixels on this screen
    Draw(1104, 621, false);
    for (int f = 0; f < 4; ++f) Draw(1104, 621, false);  // settled on the size
    const uint64_t before = Sprites::RasterCount();
    for (int f = 0; f < 12; ++f) Draw(1104, 621, false);
    EXPECT_EQ(Sprites::RasterCount(), before);
    EXPECT_NEAR(image->sprite->texture->Width(), 719, 2);
}

TEST(DeferredTexture, IsPaintedOnceByTheFirstThreadThatAsksAndKnowsItsSizeBefore) {
    std::atomic<int> paints{0};
    TexturePtr t = Texture::Deferred(6, 4, "later", [&paints] {
        ++paints;
        SDL_Delay(20);  // long enough for the other threads to ask while it paints
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xFF0000FFu);
        return s;
    });
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->Ready());
    EXPECT_EQ(t->Width(), 6);
    EXPECT_EQ(t->Height(), 4);
    EXPECT_EQ(paints.load(), 0);
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i) askers.emplace_back([&t] { EXPECT_NEAR(t->AlphaAt(0.5f, 0.5f), 1, 1e-6); });
    t->Prepare();
    for (auto& a : askers) a.join();
    EXPECT_EQ(paints.load(), 1);
    EXPECT_TRUE(t->Ready());
    ASSERT_NE(t->Surface(), nullptr);
    EXPECT_EQ(t->Surface()->w, 6);

    // A surface of another size is fitted to the size promised; none leaves an empty texture.
    TexturePtr wrong = Texture::Deferred(
        8, 8, "wrong", [] { return SDL_CreateRGBSurfaceWithFormat(0, 3, 5, 32, SDL_PIXELFORMAT_RGBA32); });
    ASSERT_NE(wrong->Surface(), nullptr);
    EXPECT_EQ(wrong->Surface()->w, 8);
    EXPECT_EQ(wrong->Surface()->h, 8);
    TexturePtr none = Texture::Deferred(8, 8, "none", [] { return static_cast<SDL_Surface*>(nullptr); });
    EXPECT_EQ(none->Surface(), nullptr);
    EXPECT_TRUE(none->Ready());
    EXPECT_EQ(none->AlphaAt(0.5f, 0.5f), 0);
}

TEST_F(SpriteTest, ALoadedVectorPictureIsPaintedWhenFirstDrawnOrAheadByTheWorker) {
    Write("pictures/Later.svg", kToy);
    Write("pictures/Ahead.svg", kToy);
    SpritePtr later = Sprites::Get("Later");
    ASSERT_TRUE(later->vector);
    EXPECT_FALSE(later->texture->Ready());  // loading painted nothing
    EXPECT_GT(later->texture->Width(), 0);
    EXPECT_GT(later->texture->AlphaAt(0.5f, 0.5f), 0.9f);  // painted on the spot when its pixels are read

    Sprites::SetPaintAhead(true);
    SpritePtr ahead = Sprites::Get("Ahead");
    for (int i = 0; i < 500 && !ahead->texture->Ready(); ++i) SDL_Delay(5);
    Sprites::SetPaintAhead(false);
    EXPECT_TRUE(ahead->texture->Ready());
    EXPECT_GT(ahead->texture->AlphaAt(0.5f, 0.5f), 0.9f);
}

TEST_F(VectorPictureTest, SkeletonAndEffectQuadsDrawAVectorPictureFromARasterOfTheirSize) {
    SetPictureLookup({});  // the registry
    for (const float side : {60.0f, 600.0f}) {
        SCOPED_TRACE(side);
        DrawList list;
        Sprites::BeginFrame();
        SpriteQuad q{"Toy", {Vec2{0, 0}, Vec2{side, 0}, Vec2{side, side}, Vec2{0, side}}, Color::White()};
        AddSpriteQuads(list, {q});
        ASSERT_EQ(list.Commands().size(), 1u);
        ASSERT_TRUE(list.Commands()[0].texture);
        EXPECT_EQ(list.Commands()[0].texture->Width(), static_cast<int>(side));
    }
}

TEST_F(SpriteTest, EveryPictureInTheAssetsLoadsAsAFlatVectorPicture) {
    Sprites::SetAssetsDirectory({});  // the game's own assets
    const auto pictures = Sprites::AssetsDirectory() / "pictures";
    ASSERT_TRUE(std::filesystem::is_directory(pictures)) << pictures;
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pictures)) {
        if (entry.path().extension() != ".svg") continue;
        ++seen;
        std::string name =
            std::filesystem::relative(entry.path(), pictures).replace_extension().generic_string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // What the loader does not draw, and the house style leaves out anyway.
        for (const char* unsupported : {"<text", "Gradient", "<filter", "<mask", "<pattern", "<image"})
            EXPECT_EQ(text.find(unsupported), std::string::npos) << unsupported;
        const SpritePtr sprite = Sprites::Get(name);
        EXPECT_TRUE(sprite->vector);
        EXPECT_FALSE(sprite->placeholder);
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Picture"), 0);
}
