// The disco finale as built for the bath: the ball's colours from the first moment, its drop and landing,
// what starts there, the ball back at the top for a new party, and a hidden dance node falling quiet.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Audio.h"
#include "content/Bath.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/ParticleSystem.h"
#include "game/audio/AudioPlayer.h"
#include "game/minigames/bath/BathDisco.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiCanvas.h"

namespace {

class BathDiscoTest : public Testing::TestWorld {
protected:
    BathDiscoTest() {
        Content::RegisterAudioAssets();
        Content::RegisterBath();
        Engine::BuildScope build;
        dance = Content::BuildBathDance(ui.root)->GetComponent<Bath_Tobbin_DiscoState>();
    }
    // Shows the node and starts the party in one frame, as the bath does.
    void Begin() {
        dance->GetNode()->SetActive(true);
        dance->OnInit();
    }
    std::string Skin() const {
        const Engine::SkinData* skin = dance->ball->Skeleton()->Skin();
        return skin ? skin->name : "";
    }
    float BallY() const { return dance->transMove->AnchoredPosition().y; }
    bool MusicPlaying(const std::string& name) const {
        auto* player = Veko::Audio::AudioPlayer::Instance();
        if (player == nullptr) return false;
        for (const auto& a : player->listCurrentMusic)
            if (a && a->NameClip() == name) return true;
        return false;
    }
    // The colours seen at each quarter second over `seconds`.
    std::set<std::string> SkinsOver(double seconds) {
        std::set<std::string> seen;
        for (double t = 0; t < seconds; t += 0.25) {
            RunFor(0.25);
            seen.insert(Skin());
        }
        return seen;
    }

    Testing::UiCanvas ui;
    Bath_Tobbin_DiscoState* dance = nullptr;
};

TEST_F(BathDiscoTest, TheBallFlashesItsColoursFromTheStartAndWhileItDrops) {
    Begin();
    RunFrames(2);
    EXPECT_EQ(dance->ball->CurrentAnim(), "idle");
    EXPECT_TRUE(MusicPlaying("NhacNhay"));
    const std::set<std::string> allowed = {"pink", "gold", "teal", "violet"};
    bool landed = false;
    dance->CallDisoDance([&] { landed = true; });
    const std::set<std::string> seen = SkinsOver(3);
    EXPECT_TRUE(landed);
    EXPECT_GE(seen.size(), 2u);  // twelve draws from four colours
    for (const auto& s : seen) EXPECT_TRUE(allowed.count(s)) << s;
}

TEST_F(BathDiscoTest, TheBallLandsHalfASecondAfterTheDropAndThePartyStartsThere) {
    Begin();
    RunFrames(1);
    const float top = BallY();
    EXPECT_GT(top, BathDisco::DropY);
    int landings = 0;
    dance->CallDisoDance([&] { ++landings; });
    RunFor(0.45);
    EXPECT_EQ(landings, 0);
    EXPECT_FALSE(dance->lightPar->IsPlaying());
    RunFor(0.1);
    EXPECT_EQ(landings, 1);
    EXPECT_FLOAT_EQ(BallY(), BathDisco::DropY);
    EXPECT_TRUE(dance->lightPar->IsEmitting());
    EXPECT_EQ(dance->ball->CurrentAnim(), "play");
    // The ball, at the bottom of its string, is inside the screen.
    const Engine::Vec3 ball = dance->ball->GetNode()->Position();
    EXPECT_LT(std::abs(ball.y), 5.0f);
    RunFor(2);
    EXPECT_EQ(landings, 1);

    // A new party starts with the ball back at the top.
    dance->GetNode()->SetActive(false);
    Begin();
    RunFrames(1);
    EXPECT_FLOAT_EQ(BallY(), top);
    EXPECT_EQ(dance->ball->CurrentAnim(), "idle");
}

TEST_F(BathDiscoTest, HidingTheDanceNodeStopsTheColours) {
    Begin();
    RunFor(1);
    dance->GetNode()->SetActive(false);
    const std::string last = Skin();
    dance->GetNode()->SetActive(true);  // shown again without a new party: nothing restarts the colours
    for (int i = 0; i < 8; ++i) {
        RunFor(0.25);
        EXPECT_EQ(Skin(), last);
    }
}

}  // namespace
