// The "dining-meal" demo scene played by the meal's part of the dining's play script: the aprons onto
// what appears while each is held, every course onto its preview, then the feeding by the hand alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/Content.h"
#include "content/DiningMealScene.h"
#include "engine/core/Node.h"
#include "game/autoplay/Player.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "tests/support/TestWorld.h"

namespace {

class DiningMealSceneTest : public Testing::TestWorld {
protected:
    DiningMealSceneTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kDiningMealScene);
        RunFrames(2);
    }
};

TEST_F(DiningMealSceneTest, TheChildTiesTheApronsFillsBothTraysAndFeedsEveryDishToItsOwner) {
    auto* meal = world().FindObjectOfType<FoodFeedState>();
    ASSERT_NE(meal, nullptr);
    EXPECT_EQ(DiningGameManager::lastStep, "wear_apron");
    const std::filesystem::path shots = DataDir() / "shots";
    std::filesystem::create_directories(shots);
    Autoplay::Player player(world(), input(), child(), shots);
    const bool played = Content::PlayMeal(player);
    ASSERT_TRUE(played) << player.Failure();
    const std::vector<std::string> expected = {"aprons-on", "trays-in", "course-1", "course-2",
                                               "course-3",  "feed",     "both-full"};
    EXPECT_EQ(player.Shots(), expected);
    EXPECT_TRUE(meal->Finished());
    // Every dish went to its own owner's mouth.
    for (const char* who : {"Tobbin", "Rude"}) {
        Engine::Node* mouth =
            Find(std::string("DiningMealDemo/DiningGameManager/Meal/") + who + "/FoodHolder");
        ASSERT_NE(mouth, nullptr);
        EXPECT_EQ(mouth->ChildCount(), 3u) << who;
    }
}

}  // namespace
