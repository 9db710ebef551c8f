// Whole baths from launch: the menu's bath, the character choice, a bath phase whose washing is done on
// command, the disco, dressing by following the hand, the sticker and the menu again; leaving a phase for
// the choice and the other character; a bath whose data cannot be played. Checked as a child and an
// analyst would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/Bath.h"
#include "content/BathLayout.h"
#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathWashPharse.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "game/stickers/StickerManager.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// A bath phase with the shared pieces, the real dance and dressing, and washing done when the test says.
class WashOnCommand : public BathWashPharse {
public:
    CharacterEnum character = CharacterEnum::Tobbin;
    Ref<Veko::Animation::AnimationSkeletonController> body;
    Ref<Bath_Tobbin_DiscoState> dance;
    // Counts the calls of OnInit. The tests expect 1 after a choice, which shows that the phase
    // was started once and, after a switch of character, that it is a new one.
    int inits = 0;

    // Stands in for the real washing setup. Dressing and dance are hidden here and shown again
    // when their turn comes. Both may be unset, but `body` must have been given by the builder, as
    // it is used without a check.
    void OnInit() override {
        ++inits;
        if (changeParse) changeParse->GetNode()->SetActive(false);
        if (dance) dance->GetNode()->SetActive(false);
        body->InitValue();
        body->PlayAnimation({"idle", {}}, true);
    }
    // Takes the place of the whole washing. The static progress is set to the half-way value
    // first, then CallBtn brings in the confirm button that Confirm() waits for. The value is text
    // because it goes out as an event parameter.
    void Wash() {
        BathGameController::progress = "50";
        CallBtn();
    }
    // Empty, so that no hand shows during the washing and a hand seen later belongs to the
    // dressing.
    void StartTutorial() override {}

protected:
    CharacterEnum Who() const override { return character; }
    BathDisco* Dance() const override { return dance.Get(); }
    // The dance was switched off in OnInit, so its node is made active before its own start runs.
    void InitDance() override {
        dance->GetNode()->SetActive(true);
        dance->OnInit();
    }
    void PlayDancing() override { body->PlayAnimation({"dance", {}}, true); }
};

// Builds the phase in place of the game's own one. The names given here are part of the tests'
// paths: for Tobbin the quit button is found at "WashTobbin/Top/QuitButton" under the bath.
// Renaming "Wash..." or "Top" breaks those taps.
Node* BuildWashOnCommand(Node* parent, CharacterEnum who) {
    using namespace Content::BathLayout;
    const std::string name = who == CharacterEnum::Tobbin ? "Tobbin" : "Rude";
    Node* root = Fill(parent, "Wash" + name);
    auto* phase = root->AddComponent<WashOnCommand>();
    // Until this assignment the component holds its default, Tobbin, so Who() answers correctly
    // for Rude from here on and not inside AddComponent.
    phase->character = who;
    Node* scene = Fill(root, "BathScene");
    Content::BuildBathBackdrop(scene);
    phase->body = Figure(scene, name, name, {0, -520}, 1.3f);
    // The washing scene doubles as the part the phase hides later: PlayToTheSticker expects it to
    // be inactive once the dressing is up.
    phase->bathPharse = scene;
    phase->dance = Content::BuildBathDance(root)->GetComponent<Bath_Tobbin_DiscoState>();
    phase->changeParse = Content::BuildBathDressing(root, who)->GetComponent<ChangeParseMinigame>();
    Node* top = Fill(root, "Top");
    OnLayer(top, kTop);
    phase->quitBtn = Content::BuildBathQuit(top);
    phase->confirmBtn = Content::BuildBathConfirm(top, "ConfirmButton")->GetComponent<Button>();
    return root;
}

class BathFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        // The recorder goes in before anything is loaded, so that events sent during launch reach
        // it too.
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        // Must come after RegisterAll, which sets up the bath as the game builds it. These two
        // registrations then take over the same keys, and the first scene is loaded last so that
        // it already finds them.
        Resources::RegisterTemplate(Content::kTobbinBathTemplate,
                                    [](Node* p) { return BuildWashOnCommand(p, CharacterEnum::Tobbin); });
        Resources::RegisterTemplate(Content::kRudeBathTemplate,
                                    [](Node* p) { return BuildWashOnCommand(p, CharacterEnum::Rude); });
        world().LoadScene(Content::kFirstScene);
    }
    // The service is set through a static call and would otherwise stay in place for the next
    // test, along with this fixture's recorder.
    void TearDown() override { GAManager::SetService(nullptr); }

    // Runs frame by frame until `done` holds, noting each new step marker; false after `limit` seconds.
    bool RunUntil(const std::function<bool()>& done, double limit = 15) {
        // The condition is tested before the clock. One that already holds costs no frame, and one
        // that comes true in the last frame still counts even if that frame ran past the limit.
        const double end = Now() + limit;
        while (!done()) {
            if (Now() > end) return false;
            Step();
            Note();
        }
        return true;
    }
    // Waits on a condition that cannot hold, so the time limit ends it and the false result is
    // expected. Going through RunUntil keeps the step markers noted while time passes.
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // Adds the marker only when it differs from the last one noted. Frames showing choose, choose,
    // Tobbin give {choose, Tobbin}, while a step that returns after another one is listed again.
    // Two changes within one frame leave just the later one.
    void Note() {
        if (markers.empty() || markers.back() != BathGameController::lastStep)
            markers.push_back(BathGameController::lastStep);
    }
    // A missing node counts as not shown, so this can be polled before the screen exists. A node
    // that is active itself but lies under an inactive parent is not shown either.
    bool Shown(const std::string& path) {
        Node* n = child().Find(path);
        return n != nullptr && n->ActiveInHierarchy();
    }
    // The curtain is down while at least one of its theme pictures is switched on. Without a
    // SpashScreen in the world the answer is false.
    bool CurtainShown() const {
        SpashScreen* s = FindObjectOfType<SpashScreen>();
        if (s == nullptr) return false;
        return std::any_of(s->listTheme.begin(), s->listTheme.end(),
                           [](const auto& t) { return t && t->GetNode()->ActiveSelf(); });
    }
    // Returns the first bath whose node is really active, or null when none is open. Tests use the
    // null as the sign that the bath has closed.
    BathGameController* Bath() {
        for (auto* b : world().FindObjectsOfType<BathGameController>())
            if (b->GetNode()->ActiveInHierarchy()) return b;
        return nullptr;
    }
    WashOnCommand* Phase() const { return FindObjectOfType<WashOnCommand>(); }
    // Needs an open bath, since the result of Bath() is used unchecked. The name is read from the
    // node, so the paths hold whatever the panel is called.
    std::string BathPath() { return "HUDSystem/" + Bath()->GetNode()->name; }
    // Looks in the music list or the sound list, not in both, so a tune asked for without `music`
    // is not found. Entries can be empty and are skipped.
    bool Playing(const std::string& clip, bool music = false) const {
        auto* player = Veko::Audio::AudioPlayer::Instance();
        const auto& list = music ? player->listCurrentMusic : player->listCurrentSound;
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& a) { return a && a->NameClip() == clip; });
    }
    bool HandShown() const { return Veko::Tutorial::TutorialManager::Instance()->Showing() != nullptr; }

    // Goes from launch to the character choice. The ASSERT macros need a void function and end
    // only the helper they stand in, so after a failure here the calling test still runs on and
    // may report more.
    void ToChoice() {
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro"); }));
        ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && !CurtainShown(); }));
        // Cleared just before the tap that opens the bath, so that the visit's level_start is
        // events[0] and its end events[1].
        analytics->events.clear();
        ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
        ASSERT_TRUE(RunUntil([&] { return Bath() != nullptr && !CurtainShown(); }));
        markers = {BathGameController::lastStep};  // the markers are static: a visit before left its own
    }
    // `who` is "Tobbin" or "Rude" and forms the name of the holder to tap. Returns once the phase
    // is active and the curtain has gone, because a tap sent earlier would meet the curtain.
    void Choose(const std::string& who) {
        ASSERT_TRUE(input().Tap(BathPath() + "/ChoosePanel/" + who + "Holder/Tap"));
        ASSERT_TRUE(
            RunUntil([&] { return Phase() && Phase()->GetNode()->ActiveInHierarchy() && !CurtainShown(); }));
    }
    // The confirm of the phase or the dressing, once it has swung in.
    void Confirm(Button* button) {
        // Both conditions matter: the button starts turned by about 90 degrees and swings to 0,
        // and its rectangle is a fit target for the tap only when it hangs straight.
        ASSERT_TRUE(RunUntil([&] {
            return button->interactable && std::abs(button->GetNode()->LocalEulerAngles().z) < 0.01f;
        }));
        const Rect r = RectTransform::Of(button->GetNode())->WorldRect();  // it hangs below its pivot
        child().TapAt({r.x + r.width / 2, r.y + r.height / 2, 0});
    }
    BathClothesChangeCharacter* dressed() { return Phase()->changeParse->character.Get(); }
    Button* DressingConfirm() { return Phase()->changeParse->confirmBtn.Get(); }

    // From the phase's start: washing done, confirm, the party, dressing by following the hand.
    void PlayToTheSticker() {
        WashOnCommand* phase = Phase();
        phase->Wash();
        Confirm(phase->confirmBtn.Get());
        // The two times are taken right at the tap and at the first frame of the ball's "play", so
        // the pause and the picture that follow do not enter the half second checked below.
        const double tapped = Now();
        BathDisco* dance = phase->dance.Get();
        ASSERT_TRUE(RunUntil([&] { return dance->ball->CurrentAnim() == "play"; }, 3));
        const double landed = Now();
        Run(1);
        Shot("dance");
        EXPECT_NEAR(landed - tapped, 0.5, 0.1);
        EXPECT_TRUE(Playing("NhacNhay", true));
        EXPECT_EQ(phase->body->CurrentAnim(), "dance");
        // The party cannot be left: the quit takes no tap until the curtain.
        ASSERT_TRUE(input().Tap(BathPath() + "/" + phase->GetNode()->name + "/Top/QuitButton"));
        ASSERT_TRUE(RunUntil([&] { return CurtainShown(); }, 6));
        // This is also the proof that the quit did nothing. It was tapped about one second after
        // the landing, so a quit that worked would have brought the curtain well before the four
        // seconds were over.
        EXPECT_NEAR(Now() - landed, 4.0, 0.1);
        ASSERT_TRUE(
            RunUntil([&] { return phase->changeParse->GetNode()->ActiveInHierarchy() && !CurtainShown(); }));
        // Past the curtain the washing scene must be gone and the ordinary bath music back in
        // place of the party's.
        EXPECT_FALSE(phase->bathPharse->ActiveInHierarchy());
        EXPECT_TRUE(Playing("Tam", true));
        // Does what the tutorial hand is showing, as a child would. If it fails, the last hint is
        // printed to tell which gesture was being followed.
        ASSERT_TRUE(child().FollowHint()) << child().LastHint();
        Run(1.2);
        Shot("garment");
        Confirm(DressingConfirm());
        // The garment and the shoes share one confirm button and one hand. Waiting for turn to go
        // from 0 to 1 makes sure that the next hint followed is the one for the shoes.
        ASSERT_TRUE(RunUntil([&] { return phase->changeParse->turn == 1; }, 3));
        ASSERT_TRUE(child().FollowHint()) << child().LastHint();
        Run(1.2);
        Shot("shoes");
        Confirm(DressingConfirm());
    }
    // From the menu to the dressing's first turn, the hand showing.
    void ToDressing(const std::string& who) {
        // The shorter way to the dressing, without the party's checks. The party takes about 0.5 +
        // 4 seconds from the confirm, which fits in the default limit of 15 along with the
        // curtain.
        ToChoice();
        Choose(who);
        Phase()->Wash();
        Confirm(Phase()->confirmBtn.Get());
        ASSERT_TRUE(RunUntil(
            [&] { return Phase()->changeParse->GetNode()->ActiveInHierarchy() && !CurtainShown(); }));
        ASSERT_TRUE(RunUntil([&] { return HandShown(); }, 10));
    }
    // Whether any of the button's rectangle is on the screen (the camera shows 10 units of height).
    static bool OnScreen(Button* button) {
        // An overlap test against a view centred on the origin, 5 units up and down. At 1280x720
        // the half width is 5 * 1280 / 720, about 8.9. The casts keep the division from being cut
        // to whole numbers, and a rectangle that just touches an edge counts as outside.
        const Rect r = RectTransform::Of(button->GetNode())->WorldRect();
        const float halfWidth =
            5.0f * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
        return r.x < halfWidth && r.x + r.width > -halfWidth && r.y < 5 && r.y + r.height > -5;
    }
    // Where the button's picture hangs once it has swung in: its centre turned back by its angle about the
    // pivot.
    static Vec3 ShownCentre(Button* button) {
        // Rotates the offset from pivot to centre by minus the current angle. A button turned by
        // 90 degrees with its centre one unit to the right of the pivot, (1, 0), gives (0, -1):
        // straight below the pivot, where it will hang.
        const Rect r = RectTransform::Of(button->GetNode())->WorldRect();
        const Vec3 pivot = button->GetNode()->Position();
        const float a = -button->GetNode()->LocalEulerAngles().z * 3.14159265f / 180;
        const float dx = r.x + r.width / 2 - pivot.x, dy = r.y + r.height / 2 - pivot.y;
        return {pivot.x + dx * std::cos(a) - dy * std::sin(a), pivot.y + dx * std::sin(a) + dy * std::cos(a),
                0};
    }
    // The name of the skin the character wears, or an empty string while it wears none, so that
    // both states can be compared as text.
    std::string Skin() {
        const SkinData* skin = Phase()->changeParse->character->controller->Skeleton()->Skin();
        return skin ? skin->name : "";
    }
    std::vector<std::string> Names() const { return analytics->Names(); }
    // With RT_SHOT_DIR set, writes the screen there as `name`.png for a person to look at.
    void Shot(const std::string& name) {
        // Without the variable nothing is rendered, so ordinary runs do not pay for the pictures.
        // With it, the party in Tobbin's whole bath is saved as bath-Tobbin-dance.png.
        const char* dir = std::getenv("RT_SHOT_DIR");
        if (dir == nullptr) return;
        auto target = RenderTarget::Offscreen(Screen::Width(), Screen::Height());
        Presentation::Of(world()).RenderTo(*target);
        target->SavePng(std::string(dir) + "/bath-" + shotPrefix + name + ".png");
    }
    // Reads the saved file anew instead of asking the sticker manager, so it shows what would
    // survive a restart.
    std::vector<int> OwnedOnDisk() const {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner;
    }

    // Shared with GAManager, which sends to it while the tests read the recorded events here.
    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    // The steps of the visit in order, filled by Note() as frames run and restarted by ToChoice().
    std::vector<std::string> markers;
    std::string shotPrefix;
};

using Params = std::vector<Analytics::Parameter>;

// The parameter serves as the holder's name, as the marker expected after the choice and as the
// prefix of the pictures.
class WholeBath : public BathFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(WholeBath, FromTheMenuToTheStickerAndBack) {
    const std::string who = GetParam();
    shotPrefix = who + "-";
    ToChoice();
    Step();
    EXPECT_TRUE(Playing("Tam", true));
    EXPECT_TRUE(Playing("Bath_Open"));
    EXPECT_EQ(BathGameController::lastStep, "choose");
    for (auto* c : world().FindObjectsOfType<ChooseCharacter>())
        EXPECT_EQ(c->skeletonController->CurrentAnim(), "sad");
    Choose(who);
    // One start of the phase, and for the character that was tapped.
    EXPECT_EQ(Phase()->inits, 1);
    EXPECT_EQ(Phase()->character, who == "Tobbin" ? CharacterEnum::Tobbin : CharacterEnum::Rude);
    PlayToTheSticker();
    auto* dressed = Phase()->changeParse->character.Get();
    EXPECT_NE(dressed->controller->Skeleton()->Skin(), nullptr);  // wearing the dragged garment
    EXPECT_TRUE(dressed->shoose1->GetNode()->ActiveSelf());
    // The sticker must show before the menu returns, so the two are awaited in that order.
    ASSERT_TRUE(RunUntil([&] { return Shown("RewardCanvas/Reward"); }, 5));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && !CurtainShown(); }, 15));
    EXPECT_EQ(Bath(), nullptr);
    EXPECT_EQ(OwnedOnDisk().size(), 1u);

    EXPECT_EQ(Names(), (std::vector<std::string>{"level_start", "level_end"}));
    EXPECT_EQ(analytics->events[0].parameters, (Params{{"mini_game", "bath"}}));
    // The values are checked by position: the second is the last step reached, the third the
    // progress and the last the way the visit ended. The size is asserted first because the lines
    // after it index up to 5.
    const Params& end = analytics->events[1].parameters;
    ASSERT_EQ(end.size(), 6u);
    EXPECT_EQ(end[0].second, "bath");
    EXPECT_EQ(end[1].second, "receive_reward");
    EXPECT_EQ(end[2].second, "100");
    EXPECT_GT(std::stoi(end[3].second), 10);
    EXPECT_EQ(end[4].second, "0");
    EXPECT_EQ(end[5].second, "win");
    // No washing steps appear between the character and the party, since Wash() skips them. The
    // full list is checked in the scripted bath further down.
    const std::vector<std::string> path = {"choose", who, "jump_for_joy", "wear_clothing", "receive_reward"};
    EXPECT_EQ(markers, path);
}

INSTANTIATE_TEST_SUITE_P(BothCharacters, WholeBath, ::testing::Values("Tobbin", "Rude"));

TEST_F(BathFlow, LeavingAPhaseShowsTheChoiceOfTheSamePlayAndTheOtherCharacterStartsAfresh) {
    ToChoice();
    Choose("Tobbin");
    // Kept for its name, which is needed for the quit's path while the phase is still there.
    Node* first = Phase()->GetNode();
    // Into the dressing, where the hand demonstrates the drag; then the phase's quit.
    Phase()->Wash();
    Confirm(Phase()->confirmBtn.Get());
    ASSERT_TRUE(
        RunUntil([&] { return Phase()->changeParse->GetNode()->ActiveInHierarchy() && !CurtainShown(); }));
    ASSERT_TRUE(RunUntil([&] { return HandShown(); }, 10));
    ASSERT_TRUE(input().Tap(BathPath() + "/" + first->name + "/Top/QuitButton"));
    ASSERT_TRUE(RunUntil(
        [&] { return Phase() == nullptr && Shown(BathPath() + "/ChoosePanel") && !CurtainShown(); }));
    // The hand armed in the dressing does not come back over the choice; no greeting again.
    bool handSeen = false, greeted = false;
    // Looks at each frame instead of once at the end, because a hand or a greeting that came and
    // went in between would be missed.
    for (int i = 0; i < 600; ++i) {
        Step();
        handSeen = handSeen || HandShown();
        greeted = greeted || Playing("Bath_Open");
    }
    EXPECT_FALSE(handSeen);
    EXPECT_FALSE(greeted);
    // The party had already been played in this visit, so its music must not linger over the
    // choice.
    EXPECT_TRUE(Playing("Tam", true));
    EXPECT_FALSE(Playing("NhacNhay", true));

    Choose("Rude");
    // The second character in the same visit gets its own marker and a phase whose start has run
    // once.
    EXPECT_EQ(BathGameController::lastStep, "Rude");
    EXPECT_EQ(Phase()->character, CharacterEnum::Rude);
    EXPECT_EQ(Phase()->inits, 1);
    EXPECT_TRUE(Phase()->confirmBtn->GetNode()->LocalEulerAngles().z > 89);  // nothing carried over
    ASSERT_TRUE(input().Tap(BathPath() + "/" + Phase()->GetNode()->name + "/Top/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return Phase() == nullptr && !CurtainShown(); }));
    // The choice has a quit of its own, and this one closes the bath, while the quit of a phase
    // leads back to the choice.
    ASSERT_TRUE(input().Tap(BathPath() + "/ChoosePanel/Top/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && !CurtainShown() && Bath() == nullptr; }));
    // Two characters were chosen, yet it was a single visit: one start, and one end that names the
    // last step, "Rude". No sticker was earned, so none is on disk.
    EXPECT_EQ(Names(), (std::vector<std::string>{"level_start", "level_end"}));
    const Params& end = analytics->events[1].parameters;
    EXPECT_EQ(end[1].second, "Rude");
    EXPECT_EQ(end[5].second, "back");
    EXPECT_TRUE(OwnedOnDisk().empty());
}

// The bathroom's picture, drawn in its own shape within its rectangle, reaches past every edge of every
// tablet shape from 4:3 to 21:9.
TEST_F(BathFlow, TheBathroomFillsEveryShapeOfScreen) {
    // The loop below changes the screen size through a static call. This object keeps that change
    // from reaching the tests that run afterwards.
    Testing::ScreenRestorer restore;
    ToChoice();
    Node* room = child().Find(BathPath() + "/ChoosePanel/Backdrop/Room");
    ASSERT_NE(room, nullptr);
    const Image* picture = room->GetComponent<Image>();
    // Three links can be missing, and the next line follows them all, so they are asserted
    // together first.
    ASSERT_TRUE(picture != nullptr && picture->sprite && picture->sprite->vector);
    const Vec2 shape = picture->sprite->vector->size;
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1280, 720},
                                        std::pair{2340, 1080}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        // Gives the layout time to follow the new screen size before the rectangle is read.
        RunFrames(2);
        // The picture keeps its shape inside the rectangle, centred.
        const Rect box = RectTransform::Of(room)->WorldRect();
        // The smaller ratio wins, so a wide rectangle can still leave bands. A 2x1 picture in a
        // 16x9 box gets min(8, 9) = 8 and is drawn 16x8, half a unit short above and below. That
        // is why the drawn area is checked and not the box.
        const float fit = std::min(box.width / shape.x, box.height / shape.y);
        const Vec2 drawn{shape.x * fit, shape.y * fit};
        const Rect picture{box.Center().x - drawn.x / 2, box.Center().y - drawn.y / 2, drawn.x, drawn.y};
        EXPECT_TRUE(Testing::Covers(picture, Testing::ScreenInWorld()));
    }
}

TEST_F(BathFlow, DressingTakesOnlyADropOnTheCharacterAndKeepsTheGarmentForTheShoes) {
    ToDressing("Tobbin");
    ChangeParseMinigame* dressing = Phase()->changeParse.Get();
    Button* confirm = DressingConfirm();
    // Finds the box nearest the middle of the list by the smallest distance from y = 0. With boxes
    // at 2, 0 and -2 the one at 0 is taken, whatever order they are found in.
    auto* centre = dressing->clothesHolder->GetComponentInChildren<BathClothesItems>();
    for (auto* box : dressing->clothesHolder->GetComponentsInChildren<BathClothesItems>())
        if (std::abs(box->GetNode()->LocalPosition().y) < std::abs(centre->GetNode()->LocalPosition().y))
            centre = box;
    Node* garment = centre->clothes->GetNode();
    // Noted before any drag: it is both the place to start from and the place a misplaced garment
    // must return to.
    const Vec3 home = garment->Position();

    // Before a good drop the confirm is swung away where no finger reaches; a tap where it would hang, a
    // drop beside the character and a tap on a garment do nothing.
    EXPECT_FALSE(OnScreen(confirm));
    child().TapAt(ShownCentre(confirm));
    child().DragFrom(home).To({3.4f, 3.0f, 0});
    child().TapAt(home);
    Run(1.5);
    EXPECT_EQ(dressing->turn, 0);
    EXPECT_EQ(Skin(), "");
    EXPECT_FALSE(OnScreen(confirm));
    // After the bad drop the garment is a child of its box again, at offset zero, so the next drag
    // can start from the same spot.
    EXPECT_EQ(garment->GetParent(), centre->GetNode());
    EXPECT_EQ(garment->LocalPosition(), (Vec3{0, 0, 0}));

    // Read before the drag, so that the skin is compared with what was actually picked up.
    const std::string picked = centre->Clothes().ClothesName;
    ASSERT_TRUE(
        child().DragFrom(home).Onto(BathPath() + "/" + Phase()->GetNode()->name + "/Dressing/Character"));
    EXPECT_EQ(Skin(), picked);
    // The character wears the garment as a skin. The dragged picture is not handed over but goes
    // back to its box, after a good drop as well.
    EXPECT_EQ(garment->GetParent(), centre->GetNode());
    Confirm(confirm);
    Run(1.2);
    EXPECT_EQ(dressing->turn, 1);
    EXPECT_EQ(Skin(), picked);  // kept on in the shoe turn
    EXPECT_FALSE(OnScreen(confirm));
    // Confirming the garment swings the button away again. The shoe turn needs a drop of its own,
    // so this tap must neither finish the bath nor put shoes on.
    child().TapAt(ShownCentre(confirm));
    Run(1);
    EXPECT_FALSE(Shown("RewardCanvas/Reward"));
    EXPECT_FALSE(dressed()->shoose1->GetNode()->ActiveSelf());
}

TEST_F(BathFlow, TheBoxesShowTheCharactersListCyclingAsTheListTurns) {
    ToDressing("Rude");
    ChangeParseMinigame* dressing = Phase()->changeParse.Get();
    const auto& list = Bath()->DataSO()->listRudeClothes;
    std::set<int> seen;
    for (int turn = 0; turn < 6; ++turn) {
        for (auto* box : dressing->clothesHolder->GetComponentsInChildren<BathClothesItems>()) {
            // Checked before the conversion below, where a negative index would become a huge
            // unsigned number.
            ASSERT_GE(box->shownIndex, 0);
            // The entry a box should show is its index wrapped to the list: with four entries,
            // index 5 would mean entry 1. Name and picture are both compared, as they could
            // differ.
            const size_t i = static_cast<size_t>(box->shownIndex) % list.size();
            EXPECT_EQ(box->Clothes().ClothesName, list[i].ClothesName);
            EXPECT_EQ(box->clothes->sprite, list[i].SpriteClothes);
            seen.insert(box->shownIndex);
        }
        // Moves the list on by one box. The frame after it lets the boxes take their new entries
        // before they are read again.
        dressing->clothesscroll->ScrollBy(dressing->clothesscroll->spacing);
        Step();
    }
    // Repeats fall together in the set. Equal sizes mean that the turns reached the whole list and
    // that the index itself wrapped, since one that ran on would add further values.
    EXPECT_EQ(seen.size(), list.size());
}

TEST_F(BathFlow, TheDressingListsCallNoPhaseThatIsGone) {
    ToDressing("Tobbin");
    ASSERT_TRUE(input().Tap(BathPath() + "/" + Phase()->GetNode()->name + "/Top/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return Phase() == nullptr && !CurtainShown(); }));
    // Lets the closing settle first, so that the calls below come at a time when nothing of the
    // phase is left to answer them.
    Run(0.5);
    // The boxes' shared callbacks outlive the phase that set them; they must do nothing now.
    BathClothesItems::OnPointerDownCallBack(nullptr);
    BathClothesItems::OnPointerUpAfterDrag(nullptr);
    Run(0.5);
    EXPECT_TRUE(Shown(BathPath() + "/ChoosePanel"));
    // A callback still working on the old character would touch its skeleton, so the log is
    // searched for errors about it.
    EXPECT_EQ(log.Count(LogLevel::Error, "Skeleton"), 0);
}

TEST_F(BathFlow, ClosingTheAppDuringTheStickerSendsQuitAfterTheWin) {
    ToChoice();
    Choose("Rude");
    PlayToTheSticker();
    // The win has been sent by the time the sticker shows, so closing the app now adds a second
    // level_end and does not replace the first.
    ASSERT_TRUE(RunUntil([&] { return Shown("RewardCanvas/Reward"); }, 5));
    world().Quit();
    ASSERT_EQ(Names(), (std::vector<std::string>{"level_start", "level_end", "level_end"}));
    EXPECT_EQ(analytics->events[1].parameters[5].second, "win");
    EXPECT_EQ(analytics->events[2].parameters[5].second, "quit");
}

// The bath's registered play script, the one --autoplay runs, from launch on the bath as the game builds it.
class BathAutoplay : public Testing::TestWorld {
protected:
    // Unlike BathFlow, no templates are replaced here, so the script has to do the real washing.
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }
    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
};

TEST_F(BathAutoplay, TheScriptPlaysABathToTheStickerAndTheMenu) {
    ASSERT_TRUE(Content::OpenMiniGame(player, MiniGameName::BathMiniGame)) << player.Failure();
    // The lookup can give an empty script, which is asserted before it is called.
    const Autoplay::PlayScript& play = Autoplay::PlayScripts::Of(MiniGameName::BathMiniGame);
    ASSERT_TRUE(play);
    ASSERT_TRUE(play(player)) << player.Failure();
    // The script names a picture at each stage, so this list also shows the order of the stages
    // and that none was passed over.
    EXPECT_EQ(player.Shots(),
              (std::vector<std::string>{"choice", "bath", "head", "lather", "back", "belly", "steam",
                                        "bubbles", "dance", "garment", "shoes", "sticker", "menu"}));
    EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                  .listStickerOwner.size(),
              1u);
    std::vector<std::string> ends;
    // The events are not cleared after launch in this fixture, so the ends of levels are picked
    // out by name.
    for (const auto& e : analytics->events)
        if (e.name == "level_end") ends.push_back(e.parameters[5].second);
    EXPECT_EQ(ends, std::vector<std::string>{"win"});
}

// Tobbin's whole bath as the script plays it, frame by frame as an analyst and a parent would follow it:
// each step's marker in order, the progress half-way from the belly's end on and whole with the sticker,
// one visit's events, the sticker kept, and the shower's and the germs' loops silent through the party.
TEST_F(BathAutoplay, TobbinsBathFromLaunchToTheStickerStepByStep) {
    ASSERT_TRUE(Content::OpenMiniGame(player, MiniGameName::BathMiniGame)) << player.Failure();
    auto* audio = Veko::Audio::AudioPlayer::Instance();
    auto playing = [&](const std::string& clip) {
        return std::any_of(audio->listCurrentSound.begin(), audio->listCurrentSound.end(),
                           [&](const auto& a) { return a && a->NameClip() == clip; });
    };
    BathGameController::progress = "0";  // the markers are static: an earlier bath left its own
    // Starts with the marker already set by opening the bath, so the list is not empty and back()
    // can be used in the stepper.
    std::vector<std::string> markers{BathGameController::lastStep};
    std::vector<std::string> progressAt{BathGameController::progress};  // when each marker was set
    std::set<std::string> loudAtTheDance;
    // The script passes its time through this function, one call per frame. It has to call Step()
    // itself, or the world would stand still. It looks after the step, so a marker is caught in
    // the frame that set it.
    input().SetStepper([&] {
        Step();
        if (markers.back() != BathGameController::lastStep) {
            markers.push_back(BathGameController::lastStep);
            // Kept in step with `markers`, one entry for one entry: number 5, the second
            // rinse_water, pairs with "50", and number 9, receive_reward, with "100".
            progressAt.push_back(BathGameController::progress);
        }
        // The loops belong to earlier steps and may sound there. They are listened for just while
        // the party's marker stands, and the set names each offender once.
        if (BathGameController::lastStep == "jump_for_joy")
            for (const char* loop : {"VoiSen", "BotrongTolet"})
                if (playing(loop)) loudAtTheDance.insert(loop);
    });
    const Autoplay::PlayScript& play = Autoplay::PlayScripts::Of(MiniGameName::BathMiniGame);
    ASSERT_TRUE(play);
    ASSERT_TRUE(play(player)) << player.Failure();
    // The stepper holds references to locals of this test, so it is taken out before they go.
    input().SetStepper({});

    // rinse_water appears twice because other steps lie between. Only a marker equal to the one
    // directly before it is left out.
    EXPECT_EQ(markers, (std::vector<std::string>{"choose", "Tobbin", "rinse_water", "wipe_back", "wipe_body",
                                                 "rinse_water", "blow_bubbles", "jump_for_joy",
                                                 "wear_clothing", "receive_reward"}));
    // Half-way once the belly has ended, whole with the sticker.
    EXPECT_EQ(progressAt, (std::vector<std::string>{"0", "0", "0", "0", "0", "50", "50", "50", "50", "100"}));
    // The message is evaluated only when the check fails, and then the set has a first element to
    // name.
    EXPECT_TRUE(loudAtTheDance.empty()) << *loudAtTheDance.begin();
    // A won bath closes the panel without the phase's own finish: the hand's start delay stays 0.
    EXPECT_EQ(Veko::Tutorial::TutorialManager::Instance()->Setting()->DelayStartTime(), 0);
    EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                  .listStickerOwner.size(),
              1u);
    std::vector<std::string> names;
    // Keeps the names that begin with "level_": rfind with position 0 can match nowhere but at the
    // start.
    for (const auto& e : analytics->events)
        if (e.name.rfind("level_", 0) == 0) names.push_back(e.name);
    ASSERT_EQ(names, (std::vector<std::string>{"level_start", "level_end"}));
    for (const auto& e : analytics->events) {
        if (e.name == "level_start") {
            EXPECT_EQ(e.parameters, (Params{{"mini_game", "bath"}}));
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

// The demo scenes start at their step of a bath: the party, or the dressing with the hand showing.
class BathDemoScene : public Testing::TestWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(BathDemoScene, StartsAtItsStep) {
    const std::string scene = GetParam();
    Content::RegisterAll(world());
    world().LoadScene(scene);
    // Looks the objects up anew on each call, as they may not exist in the first frames after
    // loading. A null simply means not there yet.
    auto reached = [&] {
        if (scene == "bath-dance-tobbin") {
            auto* dance = FindObjectOfType<Bath_Tobbin_DiscoState>();
            return dance != nullptr && dance->ball->CurrentAnim() == "play";
        }
        auto* dressing = FindObjectOfType<ChangeParseMinigame>();
        // The character follows from the scene's name. Checking it catches a scene that opens the
        // dressing with the wrong one.
        const auto want = scene == "bath-dressing-rude" ? CharacterEnum::Rude : CharacterEnum::Tobbin;
        return dressing != nullptr && dressing->GetNode()->ActiveInHierarchy() &&
               dressing->charName == want &&
               Veko::Tutorial::TutorialManager::Instance()->Showing() != nullptr;
    };
    // Limits the wait to ten seconds. Running out is not reported in the loop but by the check
    // after it.
    const double end = Now() + 10;
    while (!reached() && Now() < end) Step();
    EXPECT_TRUE(reached());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BathDemoScene,
                         ::testing::Values("bath-dance-tobbin", "bath-dressing-tobbin",
                                           "bath-dressing-rude"));

// Bath data the game cannot play: the panel goes back to the menu without starting.
TEST_F(BathFlow, BathDataThatCannotBePlayedLeadsBackToTheMenu) {
    // `spoil` takes data that is complete and damages it in one way, so that a refusal can be
    // traced to that damage. `what` names the case in a failure.
    struct Case {
        const char* what;
        std::function<void(BathItemsSO&)> spoil;
    };
    // In the first case the four lists are emptied together and still agree in length. In the
    // second they hold 4, 4, 4 and 3 entries. One tests for nothing to play, the other for lists
    // that do not match.
    const Case cases[] = {
        {"no bombs",
         [](BathItemsSO& d) {
             d.listBathCube.clear();
             d.listBathItems.clear();
             d.listBathItemsLayer.clear();
             d.listBathParColor.clear();
         }},
        {"a colour short", [](BathItemsSO& d) { d.listBathParColor.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, captured by value below, because the registered loader is kept beyond this round
        // of the loop.
        auto spoil = c.spoil;
        // Takes over the key of the bath's data, so the next opening of the bath loads this
        // instead.
        AssetLoader::Register(Content::kBathItemsKey, [spoil] {
            auto data = std::make_shared<BathItemsSO>();
            data->listBathItems.assign(4, nullptr);
            data->listBathCube.assign(4, nullptr);
            data->listBathItemsLayer.assign(4, nullptr);
            data->listBathParColor.assign(4, Color::White());
            data->listTobbinClothes = data->listTobbinShose = data->listRudeClothes =
                data->listRudeShose = {{"a", nullptr}};
            spoil(*data);
            return data;
        });
        // The first round starts at launch and has to pass the intro. The second finds the menu
        // already open, left there by the first.
        if (!Shown("Screens/Menu")) {
            ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro"); }));
            ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
        }
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && !CurtainShown(); }));
        analytics->events.clear();
        // Emptied for each case, so that the single error counted at the end belongs to this one.
        log.Clear();
        ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
        // Right after the tap the menu is still up and no bath exists, so the condition below
        // could hold before anything had happened. These seconds let the panel open and give up
        // first.
        Run(3);
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && !CurtainShown() && Bath() == nullptr; }));
        // Not even level_start is sent, so a bath that was refused does not appear as a visit.
        EXPECT_TRUE(analytics->events.empty());
        EXPECT_EQ(log.Count(LogLevel::Error, "BathItemsSO cannot be played"), 1);
    }
}

TEST_F(BathFlow, TheBlockerFollowsTheLastCallOnRealTime) {
    ToChoice();
    BathGameController* bath = Bath();
    // The type of the argument picks the behaviour: a float blocks for that many seconds, a bool
    // switches the blocker until told otherwise. The three seconds run below are longer than the
    // two asked for here, so an old timer still running would show.
    bath->CallBlockImg(2.0f);
    bath->CallBlockImg(true);
    Run(3);
    EXPECT_TRUE(bath->blockImg->ActiveSelf());  // the timed release was cancelled
    bath->CallBlockImg(false);
    EXPECT_FALSE(bath->blockImg->ActiveSelf());

    Time::SetTimeScale(0);
    bath->CallBlockImg(1.5f);
    // The two waits lie on either side of the 1.5 seconds. At sixty frames a second they end after
    // 1 second and after about 1.67.
    RunFrames(60);
    EXPECT_TRUE(bath->blockImg->ActiveSelf());
    RunFrames(40);
    EXPECT_FALSE(bath->blockImg->ActiveSelf());  // 1.5 s of real time, with game time standing still
    // The time scale is global and has to be put back for the tests that follow.
    Time::SetTimeScale(1);
}

}  // namespace
