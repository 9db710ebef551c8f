// Pictures by name: a PNG in the assets folder wins, otherwise a placeholder coloured from the name;
// either way one shared texture per name.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class SpriteTest : public Testing::TestWorld {
protected:
    ~SpriteTest() override { Sprites::SetAssetsDirectory({}); }
};

TEST_F(SpriteTest, PngInTheAssetsFolderWinsOverThePlaceholder) {
    std::filesystem::create_directories(DataDir() / "assets" / "Menu");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (DataDir() / "assets" / "Menu" / "Bath.png").c_str()), 0);
    SDL_FreeSurface(s);
    Sprites::SetAssetsDirectory(DataDir() / "assets");

    SpritePtr bath = Sprites::Get("Menu/Bath");
    EXPECT_FALSE(bath->placeholder);
    EXPECT_EQ(bath->PixelSize(), (Vec2{3, 2}));
    EXPECT_EQ(Sprites::Get("Menu/Bath")->texture, bath->texture);  // cached and shared

    SpritePtr missing = Sprites::Get("Menu/Nowhere");
    EXPECT_TRUE(missing->placeholder);
    ASSERT_TRUE(missing->texture);
    const Color want = Sprites::PlaceholderColor("Menu/Nowhere");
    const auto* px = static_cast<const uint8_t*>(missing->texture->Surface()->pixels) +
                     64 * missing->texture->Surface()->pitch + 20 * 4;  // left of the label, inside the rim
    EXPECT_NEAR(px[0], want.r * 255, 1);
    EXPECT_NEAR(px[1], want.g * 255, 1);
    EXPECT_NEAR(px[2], want.b * 255, 1);
    EXPECT_EQ(missing->texture->AlphaAt(0.005f, 0.005f), 0);  // rounded corner: transparent
    EXPECT_FALSE(Sprites::PlaceholderColor("Menu/Nowhere") == Sprites::PlaceholderColor("Menu/Elsewhere"));
}
