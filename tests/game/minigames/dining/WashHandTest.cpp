// The hands close-up and the water button of the dining's sink, built as the game builds them: what
// each drag of the soap does to the germs, the mud and the bubbles; when a let-go ends the close-up;
// the looping germ sound; and the water button's one rinse per character once it pulses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Dining.h"
#include "content/Layout.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioPlayer.h"
#include "game/minigames/dining/WashHandState.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

class WashHand : public Testing::TestWorld {
protected:
    WashHand() {
        Content::RegisterAll(world());
        BathTestKit::UseAudio();
        {
            Engine::BuildScope build;
            sink = Content::BuildDiningSink(Content::Layout::Fill(BathTestKit::Canvas(), "Sink"));
        }
        closeUp = sink->directState.Get();
        closeUp->OnComplete = [this](bool tobbin) { completions.push_back(tobbin); };
        Step();
    }
    // Opens the close-up and waits for the soap to be brought.
    void Open(bool tobbin = true) {
        closeUp->OnInit(tobbin);
        RunFor(0.45 + WashHandDirectState::kHandSeconds + 0.1);
    }
    RubState_Soap* Soap() const { return closeUp->soap.Get(); }
    // One drag event of the soap at `at` (its pivot).
    void RubAt(Vec3 at, int events = 1) {
        for (int i = 0; i < events; ++i) {
            Soap()->GetNode()->SetPosition(at);
            Soap()->OnDrag.Invoke(Soap());
        }
    }
    Vec3 At(const std::vector<Veko::ActionLib::RectDetection>& areas, size_t i) const {
        const auto& r = areas[i].rect;
        return {r.x + r.width / 2, r.y + r.height / 2, 0};
    }
    Vec3 Germ(size_t i) const { return At(closeUp->listviKhuanDetection, i); }
    Vec3 Mud(size_t i) const { return At(closeUp->listdirtyDetection, i); }
    Vec3 Bubble(size_t i) const { return At(closeUp->listBubbleRectDetection, i); }
    bool Shown(size_t mud) const { return closeUp->_listDirtyImg[mud]->GetNode()->ActiveSelf(); }
    void CleanAll() {
        for (size_t i = 0; i < closeUp->_listViKhuan.size(); ++i) RubAt(Germ(i));
        for (size_t i = 0; i < closeUp->_listDirtyImg.size(); ++i) RubAt(Mud(i), 6);
    }

    WashHandState* sink = nullptr;
    WashHandDirectState* closeUp = nullptr;
    std::vector<bool> completions;
};

TEST_F(WashHand, EachDragKnocksOffOneGermFadesEverySpotUnderTheSoapAndGrowsOneBubble) {
    Open();
    ASSERT_EQ(closeUp->_listViKhuan.size(), 3u);
    ASSERT_EQ(closeUp->_listDirtyImg.size(), 5u);
    ASSERT_EQ(closeUp->_listBubble.size(), 6u);
    // Fixture: two germs, two spots and two bubbles under one point, the first germ's.
    const auto point = closeUp->listviKhuanDetection[0];
    closeUp->listviKhuanDetection[1] = point;
    closeUp->listdirtyDetection[0] = closeUp->listdirtyDetection[1] = point;
    closeUp->listBubbleRectDetection[0] = closeUp->listBubbleRectDetection[1] = point;
    const Vec3 both = Germ(0);

    struct Row {
        int events;     // drag events at the point so far
        int germsGone;  // then
        float alpha;    // of both spots, while shown
        bool shown;     // both spots
        int bubblesUp;  // bubbles growing or grown
    };
    const Row rows[] = {
        {1, 1, 0.8f, true, 1}, {2, 2, 0.6f, true, 2}, {5, 2, 0.0f, true, 2}, {6, 2, 0.0f, false, 2}};
    int done = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.events);
        for (; done < row.events; ++done) {
            RubAt(both);
            RunFor(0.6);  // a bubble grows in 0.5 s; the next drag finds it grown
        }
        EXPECT_EQ(closeUp->vikhuanIndex, row.germsGone);
        EXPECT_EQ(closeUp->_listViKhuan[0]->available, false);
        EXPECT_EQ(closeUp->_listViKhuan[1]->available, row.germsGone < 2);
        for (size_t spot : {0u, 1u}) {
            if (row.shown) {
                EXPECT_NEAR(closeUp->_listDirtyImg[spot]->color.a, row.alpha, 1e-6f);
            }
            EXPECT_EQ(Shown(spot), row.shown);
        }
        // Five steps of 0.2 in single precision leave a hair above 0: the spot still counts.
        if (row.events == 5) {
            EXPECT_GT(closeUp->_listDirtyImg[0]->color.a, 0.0f);
        }
        int up = 0;
        for (const auto& b : closeUp->_listBubble) up += b->LocalScale().x > 0;
        EXPECT_EQ(up, row.bubblesUp);
        EXPECT_EQ(closeUp->dirtyIndex, row.shown ? 0 : 2);
    }
    EXPECT_TRUE(completions.empty());
}

TEST_F(WashHand, TheGermSoundStopsWithTheLastGermWhileMudIsLeft) {
    Open();
    EXPECT_TRUE(BathTestKit::Playing("BoRun"));
    RubAt(Germ(0));
    RubAt(Germ(1));
    EXPECT_TRUE(BathTestKit::Playing("BoRun"));
    RubAt(Germ(2));
    EXPECT_FALSE(BathTestKit::Playing("BoRun"));
    EXPECT_EQ(closeUp->dirtyIndex, 0);
}

TEST_F(WashHand, AGrownBubbleNeverSoundsAgain) {
    Open();
    RubAt(Bubble(3));
    EXPECT_TRUE(BathTestKit::Playing("ChaXaPhong"));
    RunFor(0.6);
    EXPECT_FLOAT_EQ(closeUp->_listBubble[3]->LocalScale().x, 1);
    Veko::Audio::AudioPlayer::Instance()->StopSoundList();
    RubAt(Bubble(3), 3);
    EXPECT_FALSE(BathTestKit::Playing("ChaXaPhong"));
}

TEST_F(WashHand, ALetGoEndsTheCloseUpOnlyWithNothingLeftAndOnce) {
    Open(false);
    EXPECT_FALSE(closeUp->tbHand->ActiveSelf());
    EXPECT_TRUE(closeUp->rudeHand->ActiveSelf());
    // A let-go with a spot left: nothing happens, the soap stays where it was and can be taken again.
    for (size_t i = 0; i < 3; ++i) RubAt(Germ(i));
    RubAt(Mud(0), 6);
    const Vec3 dropped = Mud(0);
    closeUp->SoapUp();
    RunFor(2);
    EXPECT_FALSE(closeUp->isEnd);
    EXPECT_TRUE(completions.empty());
    EXPECT_LT(Vec3::Distance(Soap()->GetNode()->Position(), dropped), 1e-4f);
    EXPECT_TRUE(Soap()->EventTrigger()->Enabled());
    // The last spot cleaned while held: still open until the next let-go.
    for (size_t i = 1; i < 5; ++i) RubAt(Mud(i), 6);
    RunFor(2);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(closeUp->holder->ActiveSelf());
    closeUp->SoapUp();
    closeUp->SoapUp();
    EXPECT_TRUE(closeUp->isEnd);
    RunFor(WashHandDirectState::kLeaveSeconds + 0.05);
    EXPECT_EQ(completions, std::vector<bool>{false});
    RunFor(1.2);
    EXPECT_FALSE(closeUp->holder->ActiveSelf());
    EXPECT_FALSE(Soap()->GetNode()->ActiveSelf());
    closeUp->SoapUp();
    RunFor(1.5);
    EXPECT_EQ(completions.size(), 1u);

    // Opened again, for Tobbin: every germ, spot and bubble is back.
    Open(true);
    EXPECT_TRUE(closeUp->tbHand->ActiveSelf());
    EXPECT_EQ(closeUp->vikhuanIndex + closeUp->dirtyIndex, 0);
    for (const auto& g : closeUp->_listViKhuan) EXPECT_TRUE(g->available && g->GetNode()->ActiveSelf());
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(Shown(i));
    CleanAll();
    closeUp->SoapUp();
    RunFor(WashHandDirectState::kLeaveSeconds + 0.05);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
}

TEST_F(WashHand, TheWaterButtonDoesNothingBeforeItPulsesAndRinsesOncePerCharacter) {
    Engine::Button* button = sink->waterBtn.Get();
    Node* node = button->GetNode();
    sink->OnInit();
    EXPECT_FALSE(button->interactable);
    ASSERT_TRUE(RunUntil([&] { return closeUp->holder->ActiveSelf(); }, 5));
    RunFor(0.45 + WashHandDirectState::kHandSeconds + 0.1);
    CleanAll();
    closeUp->SoapUp();
    RunFor(WashHandDirectState::kLeaveSeconds + 0.5);  // the close-up has ended; Tobbin lathers
    ASSERT_TRUE(child().Tap("Sink/WaterButton"));
    RunFor(0.2);
    EXPECT_FALSE(BathTestKit::Playing("XaNuocVoi"));
    EXPECT_FALSE(sink->waterPar->IsEmitting());
    RunFor(WashHandState::kLatherSeconds);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(Engine::Tweens::IsTweening(node));
    ASSERT_TRUE(child().Tap("Sink/WaterButton"));
    RunFor(0.1);
    EXPECT_TRUE(BathTestKit::Playing("XaNuocVoi"));
    EXPECT_TRUE(sink->waterPar->IsEmitting());
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(Engine::Tweens::IsTweening(node));
    EXPECT_FLOAT_EQ(node->LocalScale().x, 1);
    ASSERT_TRUE(child().Tap("Sink/WaterButton"));  // a second tap: the same one rinse
    RunFor(WashHandState::kRinseSeconds - 0.2);
    EXPECT_TRUE(BathTestKit::Playing("XaNuocVoi"));
    RunFor(0.4);
    EXPECT_FALSE(BathTestKit::Playing("XaNuocVoi"));
    EXPECT_TRUE(BathTestKit::Playing("Hooray_Tobbin"));
    // Rude comes next; her button is locked again until her own pulse.
    ASSERT_TRUE(RunUntil([&] { return sink->charIndex == 1; }, 5));
    EXPECT_FALSE(button->interactable);
}

}  // namespace
