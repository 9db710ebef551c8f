// The gallery screenshot as a user takes it: the executable, headless, writes a 1280 x 720 PNG that is
// not blank and shows the gallery's colour patches where the layout puts them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "content/Gallery.h"

namespace {
struct Rgb {
    int r, g, b;
};
Rgb At(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};  // RGBA32
}
// Canvas units (2208 x 1242 canvas, centre origin, y up) -> pixels of a 1280 x 720 image (y down).
std::pair<int, int> Pixel(float x, float y) {
    const float k = 720.0f / 1242.0f;
    return {static_cast<int>(640 + x * k), static_cast<int>(360 - y * k)};
}
}  // namespace

TEST(Screenshot, HeadlessGalleryPngShowsTheGallery) {
    // One file per run: suites running at once on one machine must not write over each other's picture.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("rt-gallery-shot-" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(out);
    const std::string cmd = std::string(RT_EXECUTABLE) + " --headless --scene gallery --screenshot " +
                            out.string() + " --screenshot-at 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);

    std::set<int> colours;
    for (int y = 0; y < s->h; y += 7) {
        for (int x = 0; x < s->w; x += 7) {
            const Rgb c = At(s, x, y);
            colours.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    }
    EXPECT_GT(colours.size(), 20u);  // many distinct colours: not a blank or single-colour frame

    // The red and blue patches, seen through the spotlight's 45 % dark overlay.
    auto [rx, ry] = Pixel(Content::kRedPatchX, Content::kRedPatchY);
    const Rgb red = At(s, rx, ry);
    EXPECT_GT(red.r, 120);
    EXPECT_LT(red.g, 20);
    EXPECT_LT(red.b, 20);
    auto [bx, by] = Pixel(Content::kBluePatchX, Content::kBluePatchY);
    const Rgb blue = At(s, bx, by);
    EXPECT_LT(blue.r, 20);
    EXPECT_LT(blue.g, 20);
    EXPECT_GT(blue.b, 120);
    // The play button sits in the spotlight's hole: its green is undimmed.
    auto [gx, gy] = Pixel(600, -150);
    const Rgb green = At(s, gx, gy);
    EXPECT_NEAR(green.r, 0x6C, 3);
    EXPECT_NEAR(green.g, 0xC2, 3);
    EXPECT_NEAR(green.b, 0x4A, 3);
    SDL_FreeSurface(s);
    std::filesystem::remove(out);
}
