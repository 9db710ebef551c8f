// The bath's data as built: every garment names a skin of its character's dressed skeleton, and the
// bombs' particle colours sit where the toy play reads them (one entry after the bomb, wrapping).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "content/Bath.h"
#include "content/Palette.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/minigames/bath/BathItemsSO.h"
#include "tests/support/TestWorld.h"

namespace {

// Loads the bath's items afresh for each test. A constructor cannot stop a test with a fatal
// assertion, so each test checks data for null before using it.
class BathContentTest : public Testing::TestWorld {
protected:
    BathContentTest() {
        Content::RegisterBath();
        auto handle = Engine::AssetLoader::LoadAsync<BathItemsSO>(Content::kBathItemsKey);
        // The load is asynchronous, so some frames have to pass before its result is read.
        RunFrames(3);
        data = handle->template Result<BathItemsSO>();
    }
    std::shared_ptr<BathItemsSO> data;
};

TEST_F(BathContentTest, EveryGarmentIsASkinOfItsCharactersDressedSkeleton) {
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Problem().empty()) << data->Problem();
    const std::pair<const char*, const std::vector<ClothesSprite>*> owners[] = {
        {"BathTobbin", &data->listTobbinClothes}, {"BathRude", &data->listRudeClothes}};
    for (const auto& [skeleton, garments] : owners) {
        auto asset = Engine::Resources::Load<Engine::SkeletonDataAsset>(std::string("Skeletons/") + skeleton);
        ASSERT_TRUE(asset && asset->data) << skeleton;
        EXPECT_EQ(garments->size(), 4u);
        for (const ClothesSprite& g : *garments) {
            // The garment's name doubles as the skin's name, so renaming one without the other
            // fails here.
            EXPECT_NE(asset->data->FindSkin(g.ClothesName), nullptr) << skeleton << " " << g.ClothesName;
            EXPECT_NE(g.SpriteClothes, nullptr);
        }
    }
}

TEST_F(BathContentTest, EachBombsColourIsTheParticleEntryAfterIt) {
    ASSERT_NE(data, nullptr);
    const std::map<std::string, Engine::Color> colours = {{"Pink", Content::kPalette.pink},
                                                          {"Sky", Content::kPalette.water},
                                                          {"Leaf", Content::kPalette.leaf},
                                                          {"Violet", Content::kPalette.violet}};
    const size_t n = data->listBathItems.size();
    ASSERT_EQ(n, 4u);
    for (size_t i = 0; i < n; ++i) {
        const std::string picture = data->listBathItems[i]->name;
        // Keeps what follows the last slash, so a name ending in "/Pink" gives "Pink". With no
        // slash, rfind returns npos, and adding 1 wraps to 0, which keeps the whole name.
        const std::string word = picture.substr(picture.rfind('/') + 1);
        ASSERT_TRUE(colours.count(word)) << picture;
        // With four bombs, bomb 0 reads colour 1 and bomb 3 wraps round to colour 0. Reordering
        // either list means shifting the other to match.
        const Engine::Color c = data->listBathParColor[(i + 1) % n];
        const Engine::Color want = colours.at(word);
        EXPECT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b) << picture;
        // Unlike the colours, the tub and its front layer sit at the bomb's own index, with no
        // shift.
        EXPECT_EQ(data->listBathCube[i]->name, "Bath/Tubs/" + word);
        EXPECT_EQ(data->listBathItemsLayer[i]->name, "Bath/TubFront/" + word);
    }
}

}  // namespace
