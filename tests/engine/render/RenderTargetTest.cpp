// The window's path through an SDL renderer (here SDL's software one, standing in for the window's):
// pictures uploaded ahead of their first draw, in bands, or again after a change draw the same pixels
// as a picture uploaded whole at its first draw, and the renderer's warm-up leaves no mark.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "tests/support/SoftwareWindow.h"

using namespace Engine;

namespace {
constexpr int kW = 40, kH = 30;

// An opaque picture whose every pixel differs from its neighbours, and from the other seeds'.
SDL_Surface* Pattern(int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kW; ++x) {
            row[x * 4 + 0] = static_cast<uint8_t>(x * 6 + seed * 50);
            row[x * 4 + 1] = static_cast<uint8_t>(y * 8 + seed * 30);
            row[x * 4 + 2] = static_cast<uint8_t>((x * y + seed * 70) & 0xFF);
            row[x * 4 + 3] = 255;
        }
    }
    return s;
}

// A renderer on a surface of the picture's size, drawn through as the window's target is.
struct Window : Testing::SoftwareWindow {
    Window() : SoftwareWindow(kW, kH) {}
};

TexturePtr DeferredPattern(int seed) {
    return Texture::Deferred(kW, kH, "pattern", [seed] { return Pattern(seed); });
}
}  // namespace

TEST(WindowUploads, AheadInBandsAfterAChangeOrAtFirstDrawTheSamePicture) {
    std::vector<uint32_t> reference;
    {
        Window w;
        reference = w.Draw(Texture::FromSurface(Pattern(0), "pattern"));
        EXPECT_EQ(w.target->LastDraw().uploads, 1);
        ASSERT_NE(reference, std::vector<uint32_t>(reference.size(), reference[0]));
    }
    {
        SCOPED_TRACE("uploaded ahead in bands");
        Window w;
        const TexturePtr t = DeferredPattern(0);
        EXPECT_EQ(w.target->UploadAhead(400), 0) << "not painted yet: it waits";
        t->Prepare();
        int calls = 0;
        while (w.target->UploadAhead(400) > 0) ++calls;
        EXPECT_GT(calls, 2) << "a picture over the budget goes up in several bands";
        EXPECT_EQ(w.Draw(t), reference);
        EXPECT_EQ(w.target->LastDraw().uploads, 0) << "drawn from the copy made ahead";
    }
    {
        SCOPED_TRACE("one band ahead, the rest at its first draw");
        Window w;
        const TexturePtr t = DeferredPattern(0);
        t->Prepare();
        EXPECT_GT(w.target->UploadAhead(400), 0);
        EXPECT_EQ(w.Draw(t), reference);
        EXPECT_EQ(w.target->LastDraw().uploads, 1);
        EXPECT_EQ(w.target->LastDraw().uploadedPixels, kW * (kH - 1));
    }
    {
        SCOPED_TRACE("changed after its first upload");
        Window w;
        const TexturePtr t = Texture::FromSurface(Pattern(1), "pattern");
        EXPECT_NE(w.Draw(t), reference);
        SDL_Surface* original = Pattern(0);
        SDL_BlitSurface(original, nullptr, t->Surface(), nullptr);
        SDL_FreeSurface(original);
        EXPECT_NE(w.Draw(t), reference) << "unchanged version: the old copy";
        t->MarkChanged();
        EXPECT_EQ(w.Draw(t), reference);
        EXPECT_EQ(w.target->LastDraw().uploads, 1);
    }
}

TEST(WindowUploads, OnlyLivePicturesMadeWhileAWindowDrawsAreUploadedAhead) {
    {
        Window w;
        TexturePtr gone = DeferredPattern(0);
        gone->Prepare();
        gone.reset();
        EXPECT_EQ(w.target->UploadAhead(1 << 20), 0);
    }
    const TexturePtr before = DeferredPattern(0);  // no window: not listed
    before->Prepare();
    Window w;
    EXPECT_EQ(w.target->UploadAhead(1 << 20), 0);
    EXPECT_TRUE(Texture::TakeDeferred().empty());
}

TEST(WindowUploads, WarmUpLeavesThePictureAsItWasAndEnds) {
    Window w;
    const TexturePtr t = Texture::FromSurface(Pattern(2), "pattern");
    const std::vector<uint32_t> drawn = w.Draw(t);
    int states = 1;
    while (w.target->WarmUpNext()) ++states;
    EXPECT_EQ(states, 4);
    EXPECT_FALSE(w.target->WarmUpNext());
    EXPECT_EQ(w.Pixels(), drawn);
}

// A picture edited in places goes up again only where it was marked changed (the regions since the copy
// was made, joined), and draws the same pixels as the edited picture uploaded whole.
TEST(WindowUploads, OnlyTheChangedRegionGoesUpAgainAndDrawsAsAWholeUpload) {
    struct Case {
        const char* what;
        std::vector<PixelRect> changes;  // edited and marked one after another between two draws
        int64_t uploaded;                // pixels uploaded by the second draw
    };
    const std::vector<PixelRect> nine(9, PixelRect{5, 5, 6, 6});
    const Case cases[] = {
        {"one region", {{3, 4, 13, 9}}, 10 * 5},
        {"two regions go up as the box round both", {{3, 4, 13, 9}, {20, 15, 25, 28}}, 22 * 24},
        {"a region over the edge is cut to the picture", {{30, -5, 60, 2}}, 10 * 2},
        {"a region outside the picture changes nothing", {{50, 50, 60, 60}}, 0},
        {"more changes than are kept: all of it", nine, kW * kH},
        {"the whole picture", {{0, 0, kW, kH}}, kW * kH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        const TexturePtr t = Texture::FromSurface(Pattern(1), "pattern");
        w.Draw(t);
        SDL_Surface* edit = Pattern(0);
        for (const PixelRect& r : c.changes) {
            SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            SDL_Rect to = rect;
            SDL_BlitSurface(edit, &rect, t->Surface(), &to);
            t->MarkChanged(r);
        }
        SDL_FreeSurface(edit);
        const std::vector<uint32_t> drawn = w.Draw(t);
        EXPECT_EQ(w.target->LastDraw().uploadedPixels, c.uploaded);
        EXPECT_EQ(w.target->LastDraw().uploads, 1);
        Window whole;
        EXPECT_EQ(drawn, whole.Draw(t));
        EXPECT_EQ(w.Draw(t), drawn) << "drawn again from the copy";
        EXPECT_EQ(w.target->LastDraw().uploads, 0);
    }
}

// Copies made ahead and not drawn yet hold at most the ahead budget: a picture drawn or dropped gives
// its room to the next one waiting, and one larger than the whole budget waits for its first draw.
TEST(WindowUploads, PicturesUploadedAheadAndNotDrawnYetStayWithinTheBudget) {
    constexpr int64_t kBytes = int64_t{kW} * kH * 4;
    constexpr int64_t kCounted = 2 * kW * kH;  // a new copy counts its size, then its rows
    Window w;
    w.target->SetAheadBudget(2 * kBytes);
    std::vector<TexturePtr> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(DeferredPattern(i));
        pictures.back()->Prepare();
    }
    // Calls until nothing more goes up; the pixels uploaded.
    const auto ahead = [&w] {
        int64_t all = 0;
        for (int64_t n = 0; (n = w.target->UploadAhead(1 << 20)) > 0;) all += n;
        return all;
    };
    EXPECT_EQ(ahead(), 2 * kCounted) << "two fit";
    EXPECT_EQ(w.target->AheadBytes(), 2 * kBytes);
    w.Draw(pictures[0]);
    EXPECT_EQ(w.target->LastDraw().uploads, 0) << "drawn from the copy made ahead";
    EXPECT_EQ(w.target->AheadBytes(), kBytes);
    EXPECT_EQ(ahead(), kCounted) << "the drawn picture's room goes to the third";
    pictures[1].reset();
    EXPECT_EQ(ahead(), kCounted) << "the dropped picture's room goes to the fourth";
    EXPECT_EQ(w.target->AheadBytes(), 2 * kBytes);
    for (int i : {2, 3}) {
        SDL_Surface* expected = Pattern(i);
        Window whole;
        const std::vector<uint32_t> reference = whole.Draw(Texture::FromSurface(expected, "pattern"));
        EXPECT_EQ(w.Draw(pictures[static_cast<size_t>(i)]), reference);
        EXPECT_EQ(w.target->LastDraw().uploads, 0) << i;
    }
    EXPECT_EQ(w.target->AheadBytes(), 0);

    w.target->SetAheadBudget(kBytes - 1);
    const TexturePtr big = DeferredPattern(5);
    big->Prepare();
    EXPECT_EQ(ahead(), 0) << "larger than the whole budget";
    w.Draw(big);
    EXPECT_EQ(w.target->LastDraw().uploads, 1) << "uploaded at its first draw";
}
