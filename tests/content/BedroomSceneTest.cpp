// The "bedtime-bedroom" demo scene played by the bedroom's play script: the tutorial hand alone leads
// from the beds through both tidy-up scenes to the night, with a picture at each step.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/BedtimeBedroom.h"
#include "content/Content.h"
#include "engine/core/Node.h"
#include "game/autoplay/Player.h"
#include "tests/support/TestWorld.h"

namespace {

class BedroomSceneTest : public Testing::TestWorld {
protected:
    BedroomSceneTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kBedroomScene);
        RunFrames(2);
    }
};

TEST_F(BedroomSceneTest, FollowingTheHandAloneLeadsFromTheBedsToTheNight) {
    auto* demo = world().FindObjectOfType<Content::BedroomDemo>();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->lastStep, "choose_bed");
    const std::filesystem::path shots = DataDir() / "shots";
    std::filesystem::create_directories(shots);
    Autoplay::Player player(world(), input(), child(), shots);
    ASSERT_TRUE(Content::PlayBedroom(player)) << player.Failure();
    const std::vector<std::string> expected = {"bed-hint",  "on-the-way",  "both-in-bed", "tidy-up-1",
                                               "tidy-up-2", "switch-hint", "night"};
    EXPECT_EQ(player.Shots(), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto file = shots / ("0" + std::to_string(i + 1) + "-" + expected[i] + ".png");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(demo->lastStep, "turn_off_light");
    RunFor(1.1);
    EXPECT_TRUE(demo->finished);
    EXPECT_EQ(log.Count("Bedroom demo: good night"), 1);
}

}  // namespace
