// Rude's whole bath from launch as the bath's play script plays it, with a seed that chooses her: what a
// child sees at each step (the pulsing tools, her hair, the legs, a bomb, the toys, hot and cold, the
// party, the dressing, the sticker) and what an analyst and a parent would find afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/platform/Random.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

namespace {

class RudeBathFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
        Engine::Random::Seed(1235);  // odd: the script chooses Rude
    }
    void TearDown() override { GAManager::SetService(nullptr); }
    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
};

TEST_F(RudeBathFlow, RudesBathFromLaunchToTheStickerStepByStep) {
    ASSERT_TRUE(Content::OpenMiniGame(player, MiniGameName::BathMiniGame)) << player.Failure();
    auto* audio = Veko::Audio::AudioPlayer::Instance();
    auto playing = [&](const std::string& clip) {
        return std::any_of(
            audio->listCurrentSound.begin(), audio->listCurrentSound.end(),
            [&](const auto& a) { return a && a->NameClip() == clip && a->Source()->IsPlaying(); });
    };
    BathGameController::progress = "0";  // the markers are static: an earlier bath left its own
    std::vector<std::string> markers{BathGameController::lastStep};
    std::vector<std::string> progressAt{BathGameController::progress};
    std::set<std::string> loudAtTheDance;
    int danceFrames = 0, quitReachableAtTheDance = 0;
    bool bothCleanAtHalf = true;
    // What the tub and the shelf showed once the bomb had landed.
    Engine::SpritePtr tubAfterBomb, shelfAfterBomb, droppedBomb, nextBomb;
    input().SetStepper([&] {
        Step();
        auto* phase = Engine::FindObjectOfType<BathGame_RudePharse_Controller>();
        if (markers.back() != BathGameController::lastStep) {
            markers.push_back(BathGameController::lastStep);
            progressAt.push_back(BathGameController::progress);
        }
        if (phase && BathGameController::progress == "50" &&
            !(phase->listCleanCheck[0] && phase->listCleanCheck[1]))
            bothCleanAtHalf = false;
        if (phase && BathGameController::lastStep == "interact_toys_ball" && !tubAfterBomb &&
            phase->bathbomData) {
            auto* bomb = dynamic_cast<BathBomItems*>(phase->bathItems[2].Get());
            tubAfterBomb = phase->bathImg->sprite;
            shelfAfterBomb = bomb->curImg->sprite;
            droppedBomb = phase->bathbomData->listBathCube[0];
            nextBomb = phase->bathbomData->listBathItems[1];
        }
        if (BathGameController::lastStep == "jump_for_joy") {
            for (const char* loop : {"LaughGirls", "LaughGirl2", "XaNuocVoi"})
                if (playing(loop)) loudAtTheDance.insert(loop);
            if (phase && phase->dancePharse && phase->dancePharse->GetNode()->ActiveInHierarchy()) {
                ++danceFrames;
                if (child().Reachable(phase->quitBtn->quitBtn->GetNode())) ++quitReachableAtTheDance;
            }
        }
    });
    const Autoplay::PlayScript& play = Autoplay::PlayScripts::Of(MiniGameName::BathMiniGame);
    ASSERT_TRUE(play);
    ASSERT_TRUE(play(player)) << player.Failure();
    input().SetStepper({});

    EXPECT_EQ(player.Shots(),
              (std::vector<std::string>{"choice", "bath", "hair", "legs", "bomb", "ball", "duck", "bubbles",
                                        "hot", "dance", "garment", "shoes", "sticker", "menu"}));
    EXPECT_EQ(markers,
              (std::vector<std::string>{"choose", "Rude", "lather_soap", "wipe_legs", "bath_capsule",
                                        "interact_toys_ball", "interact_toys_duck", "blow_bubbles",
                                        "rinse_tub", "jump_for_joy", "wear_clothing", "receive_reward"}));
    // Half-way once both are clean (the legs' exit, before the bomb), whole with the sticker.
    EXPECT_EQ(progressAt, (std::vector<std::string>{"0", "0", "0", "0", "50", "50", "50", "50", "50", "50",
                                                    "50", "100"}));
    EXPECT_TRUE(bothCleanAtHalf);
    EXPECT_TRUE(loudAtTheDance.empty()) << *loudAtTheDance.begin();
    // The party cannot be left: the quit takes no touch while she dances.
    EXPECT_GT(danceFrames, 60);
    EXPECT_EQ(quitReachableAtTheDance, 0);
    ASSERT_TRUE(tubAfterBomb);
    EXPECT_EQ(tubAfterBomb, droppedBomb);
    EXPECT_EQ(shelfAfterBomb, nextBomb);
    EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                  .listStickerOwner.size(),
              1u);
    std::vector<std::string> names;
    for (const auto& e : analytics->events)
        if (e.name.rfind("level_", 0) == 0) names.push_back(e.name);
    ASSERT_EQ(names, (std::vector<std::string>{"level_start", "level_end"}));
    for (const auto& e : analytics->events) {
        if (e.name == "level_start") {
            ASSERT_EQ(e.parameters.size(), 1u);
            EXPECT_EQ(e.parameters[0].second, "bath");
        }
        if (e.name != "level_end") continue;
        ASSERT_EQ(e.parameters.size(), 6u);
        EXPECT_EQ(e.parameters[0].second, "bath");
        EXPECT_EQ(e.parameters[1].second, "receive_reward");
        EXPECT_EQ(e.parameters[2].second, "100");
        EXPECT_GT(std::stoi(e.parameters[3].second), 10);
        EXPECT_EQ(e.parameters[4].second, "0");
        EXPECT_EQ(e.parameters[5].second, "win");
    }
}

}  // namespace
