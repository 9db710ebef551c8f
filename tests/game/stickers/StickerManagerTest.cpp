// The sticker award, the data file behind it and the album, on a small album built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "content/Audio.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/audio/AudioPlayer.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/shell/GameData.h"
#include "game/stickers/StickerManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::BinaryData::MyLocalData;

namespace {
constexpr int kCatalogue = 12;

// Each test gets a small album: one reward overlay with a medal image, two pages of slots, a pair
// of page buttons and a catalogue of its own. Ownership can be read from two places, the live list
// through Owned() and the saved file through OnDisk(), so a test can tell a sticker that was
// merely added from one that was also saved.
class StickerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        Content::RegisterAudioAssets();
        Resources::Register(MyLocalData::fileNameSO, [] { return std::make_shared<MyLocalData>(); });
        // The scope lives until SetUp returns, so every node and field below is set up inside it.
        // The tests then run a frame before they use the manager.
        BuildScope build;
        Node* root = Node::Create("Stickers");
        manager = root->AddComponent<StickerManager>();
        manager->stickerHolder = Node::Create("Reward", root);
        manager->stickerImage = Node::Create("Medal", manager->stickerHolder.Get())->AddComponent<Image>();
        manager->libraryHolder = Node::Create("Album", root);
        // Slots go into imageList page after page, so slot s of page p has index p * 8 + s; slot 2
        // of the second page is 10. The sixteen slots hold the whole catalogue of twelve with four
        // to spare.
        for (int p = 0; p < 2; ++p) {
            Node* page = Node::Create("Page", manager->libraryHolder.Get());
            manager->listSikerHolder.push_back(page);
            for (int s = 0; s < 8; ++s)
                manager->imageList.push_back(Node::Create("Slot", page)->AddComponent<Image>());
        }
        manager->leftBtn = Node::Create("Left", manager->libraryHolder.Get());
        manager->rightBtn = Node::Create("Right", manager->libraryHolder.Get());
        manager->dataSO = Catalogue(kCatalogue);
    }
    // A sticker's id is its index here, and the index is repeated in the medal's name, so
    // "Stickers/medal_5" on screen proves that id 5 was picked.
    static std::shared_ptr<InGameDataSO> Catalogue(int n) {
        auto c = std::make_shared<InGameDataSO>();
        for (int i = 0; i < n; ++i)
            c->StickerList.push_back({"s" + std::to_string(i), "Stickers/medal_" + std::to_string(i)});
        return c;
    }
    // Returns the live list by reference. Assigning to it changes memory only; the data file keeps
    // its old content until something saves.
    std::vector<int>& Owned() { return MyLocalData::Instance()->LocalData().ListStickerOwner(); }
    static std::vector<int> OnDisk() {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner;
    }
    // The medal names the album shows, slot by slot, for the slots that are shown.
    std::vector<std::string> AlbumMedals() {
        std::vector<std::string> out;
        for (const auto& slot : manager->imageList) {
            // Only the slot's own flag is looked at, not its page's, so medals on a page that is
            // turned away are counted too.
            if (slot->GetNode()->ActiveSelf() && slot->sprite) out.push_back(slot->sprite->name);
        }
        return out;
    }
    bool VoicePlaying(const std::string& name) {
        const auto& list = Veko::Audio::AudioPlayer::Instance()->listCurrentSound;
        return std::any_of(list.begin(), list.end(), [&](const auto& a) { return a->NameClip() == name; });
    }
    StickerManager* manager = nullptr;
};
}  // namespace

TEST_F(StickerTest, AnAwardIsAlwaysUnownedAndIsInTheDataFileBeforeOnComplete) {
    RunFrames(1);
    // Eleven of the twelve ids are taken, so the result is fixed however the manager picks, and
    // the test can name it.
    Owned() = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};  // only 5 is left
    std::vector<int> onDiskAtCallback;
    int calls = 0;
    manager->CallGetSticker([&] {
        ++calls;
        // The file is read inside the callback. A save made after onComplete would leave 5 out of
        // this copy, even though a later read would find it.
        onDiskAtCallback = OnDisk();
    });
    EXPECT_TRUE(manager->stickerHolder->ActiveSelf());
    // The two runs end at 2.9 s and 3.1 s, a tenth of a second either side of the moment the
    // overlay closes.
    RunFor(2.9);
    EXPECT_EQ(calls, 0);  // the overlay shows for 3 s
    RunFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->stickerHolder->ActiveSelf());
    ASSERT_FALSE(onDiskAtCallback.empty());
    EXPECT_EQ(onDiskAtCallback.back(), 5);
    EXPECT_EQ(manager->stickerImage->sprite->name, "Stickers/medal_5");
    EXPECT_TRUE(manager->haveJump);
}

// Whatever cuts the medal's growth short, the overlay goes, the sticker is saved and onComplete runs once.
TEST_F(StickerTest, TheAwardCompletesOnceWhateverHappensToItsTweens) {
    struct Case {
        const char* name;
        std::function<void(StickerManager*)> interfere;
    };
    // All cases share one manager, so the order matters: destroying the medal comes last because
    // the first case reaches through stickerImage to its node.
    const Case cases[] = {
        {"the medal's tweens killed", [](StickerManager* m) { Tweens::Kill(m->stickerImage->GetNode()); }},
        {"every tween killed", [](StickerManager*) { Tweens::KillAll(); }},
        {"every tween completed at once", [](StickerManager*) { Tweens::CompleteAll(); }},
        {"the medal destroyed", [](StickerManager* m) { Destroy(m->stickerImage->GetNode()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(1);
        // Awards pile up from case to case, so the saved count is taken afresh and each case must
        // add exactly one.
        const size_t before = OnDisk().size();
        int calls = 0;
        manager->CallGetSticker([&] { ++calls; });
        RunFor(0.5);
        c.interfere(manager);
        RunFor(3);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(manager->stickerHolder->ActiveSelf());
        EXPECT_EQ(OnDisk().size(), before + 1);
        // The award is already over at 3.5 s; another three seconds would reveal a late timer
        // calling back a second time.
        RunFor(3);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(StickerTest, NCompletionsGiveNDistinctStickersThatSurviveARestartAndThenNothingMore) {
    RunFrames(1);
    for (int i = 0; i < kCatalogue; ++i) {
        manager->CallGetSticker(nullptr);
        // Slightly longer than the overlay's 3 s, so one award has finished before the next is
        // asked for.
        RunFor(3.1);
    }
    std::vector<int> owned = OnDisk();  // what a restarted game reads
    ASSERT_EQ(owned.size(), size_t(kCatalogue));
    // std::unique finds only neighbouring duplicates, hence the sort; it returns end() when there
    // are none.
    std::sort(owned.begin(), owned.end());
    EXPECT_EQ(std::unique(owned.begin(), owned.end()), owned.end());
    // All owned: the next award calls back at once and shows nothing.
    int calls = 0;
    manager->CallGetSticker([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->stickerHolder->ActiveSelf());
}

TEST_F(StickerTest, AnAbsentCatalogueHandsOutNothingAndLeavesTheAlbumEmpty) {
    RunFrames(1);
    manager->dataSO = nullptr;  // the catalogue's load failed, ResourceData has none either
    int calls = 0;
    manager->CallGetSticker([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager->stickerHolder->ActiveSelf());
    // Two owned ids give the album something it could try to list. They are never saved, so the
    // empty file below also shows that neither the refused award nor opening the album writes it.
    Owned() = {1, 2};
    manager->OpenLibrary();
    EXPECT_TRUE(AlbumMedals().empty());
    EXPECT_TRUE(OnDisk().empty());
}

TEST_F(StickerTest, TheAlbumListsInTheOrderWonAndSkipsIdsOutsideTheCatalogue) {
    RunFrames(1);
    // Valid ids run from 0 to 11, so 99 and -1 miss on either side, and 5, 2, 9 must keep this
    // unsorted order.
    Owned() = {5, 99, 2, -1, 9};
    manager->OpenLibrary();
    EXPECT_EQ(AlbumMedals(),
              (std::vector<std::string>{"Stickers/medal_5", "Stickers/medal_2", "Stickers/medal_9"}));
    // The award never hands out an id outside the catalogue either, nor one already owned.
    manager->CallGetSticker(nullptr);
    RunFor(3.1);
    // A new sticker is appended, so the last entry is the award. Had it been owned already, the
    // count below would be 2.
    const int won = Owned().back();
    EXPECT_GE(won, 0);
    EXPECT_LT(won, kCatalogue);
    EXPECT_EQ(std::count(Owned().begin(), Owned().end(), won), 1);
}

TEST_F(StickerTest, SevenStickersAskForMoreAndEightShowThePageButtons) {
    struct Case {
        int owned;
        const char* voice;
        bool pageButtons;
    };
    RunFrames(1);
    for (const Case c : {Case{7, "Medal_LetCollectMore", false}, Case{8, "Medal_WoaYouHave", true}}) {
        // Clears voices left by the previous case, so a match can come only from the OpenLibrary
        // call below.
        Veko::Audio::AudioPlayer::Instance()->StopSoundList();
        Owned().clear();
        for (int i = 0; i < c.owned; ++i) Owned().push_back(i);
        manager->OpenLibrary();
        EXPECT_TRUE(VoicePlaying(c.voice)) << c.owned;
        EXPECT_EQ(manager->leftBtn->ActiveSelf(), c.pageButtons) << c.owned;
        EXPECT_EQ(manager->rightBtn->ActiveSelf(), c.pageButtons) << c.owned;
        EXPECT_EQ(AlbumMedals().size(), size_t(c.owned));
    }
}

TEST_F(StickerTest, ThePagesWrapAndTheAlbumOpensOnTheFirst) {
    RunFrames(1);
    manager->OpenLibrary();
    EXPECT_TRUE(manager->listSikerHolder[0]->ActiveSelf());
    manager->MoveLibraryDown();
    EXPECT_EQ(manager->stickerHolderIndex, 1);
    EXPECT_TRUE(manager->listSikerHolder[1]->ActiveSelf());
    EXPECT_FALSE(manager->listSikerHolder[0]->ActiveSelf());
    manager->MoveLibraryUp();
    EXPECT_EQ(manager->stickerHolderIndex, 0);
    // Leaves the album on the second page, so that the return to index 0 can only be the work of
    // OpenLibrary.
    manager->MoveLibraryDown();
    manager->OpenLibrary();
    EXPECT_EQ(manager->stickerHolderIndex, 0);
}
