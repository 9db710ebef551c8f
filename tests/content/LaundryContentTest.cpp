// The laundry's scene as built: what each screen holds, in the numbers the phases rely on, and that every
// picture it names is drawn from a file.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/Effects.h"
#include "content/Laundry.h"
#include "content/Layout.h"
#include "engine/core/Node.h"
#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/RubState.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/minigames/laundry/WashState.h"
#include "game/toolkit/ParticleCall.h"
#include "tests/support/TestWorld.h"

using Engine::Node;

namespace {

// Builds the laundry panel directly, without loading a scene, and reads the result back through
// the fields of its controller and phase states. The first fixture keeps the controller in panel
// for three tests: the counts and links on the screens, the garment data against the skeletons'
// animation names, and the pictures against the files behind them. The second fixture adds
// nothing, because its one test builds the panel under a canvas together with the particle caller
// and compares positions in the finished draw list. GoogleTest makes a new fixture for each test,
// so no test sees another's panel.
class LaundryContent : public Testing::TestWorld {
protected:
    LaundryContent() {
        Content::RegisterLaundryAssets();
        // Lives to the end of the constructor, so the whole panel is built within this scope, and
        // the scope is closed before a test body starts.
        Engine::BuildScope build;
        Node* holder = Node::Create("PanelHoldler");
        panel = Content::BuildLaundryPanel(holder)->GetComponent<WashClothesController>();
    }
    WashClothesController* panel = nullptr;
};

TEST_F(LaundryContent, TheScreensHoldWhatThePhasesCountOn) {
    ASSERT_NE(panel, nullptr);
    WashState* wash = panel->washState.Get();
    DryState* dry = panel->dryState.Get();
    ASSERT_TRUE(wash && dry && panel->quitBtn && panel->blockImg && panel->loadData);
    // The blocker covers everything: it is the panel's last screen piece, before the loader.
    Node* n = panel->GetNode();
    // The loader takes the last index and the blocker the one before it: with five children, index
    // 3 is the blocker. A child appended later shifts both and fails here.
    EXPECT_EQ(n->GetChild(n->ChildCount() - 2), panel->blockImg.Get());
    // The drying screen waits one width to the right of the washing screen.
    EXPECT_EQ(Engine::RectTransform::Of(panel->dryScreen.Get())->AnchorMin().x, 1);
    // As many garments in the arm, in the drying basket and pegs on the line as there are kinds.
    EXPECT_EQ(wash->listClothesInHand.size(), size_t(Content::kLaundryKinds));
    EXPECT_EQ(dry->listClothesDry.size(), size_t(Content::kLaundryKinds));
    EXPECT_EQ(dry->listClothesHolder.size(), size_t(Content::kLaundryKinds));
    for (const auto& peg : dry->listClothesHolder) {
        EXPECT_EQ(peg->ChildCount(), 0u);
        EXPECT_NE(peg->GetComponentInParent<MocAnim>(), nullptr);
    }
    // The tap's handle is big enough for a finger to circle on it.
    const Engine::Vec2 faucet = Engine::RectTransform::Of(wash->tap->faucet->GetNode())->SizeDelta();
    // Taking the smaller side makes both reach 300; a handle of 400 by 250 fails.
    EXPECT_GE(std::min(faucet.x, faucet.y), 300);
    for (ChauObjectHolder* chau : {wash->chau1.Get(), wash->chau2.Get()}) {
        ASSERT_TRUE(chau->water && chau->clothesHolderInChau && chau->waterSplash && chau->soapHolder &&
                    chau->clothesMoveOut);
        // The soap starts fully transparent although its children, at least three, are already in
        // place.
        EXPECT_EQ(chau->soapHolder->alpha, 0);
        EXPECT_GE(chau->soapHolder->GetNode()->ChildCount(), 3u);
    }
    // The close-up: one picture per kind, each with its dirt, and enough bubbles for the dirtiest.
    RubState* rub = wash->rubState.Get();
    // Fatal on a mismatch, because the loop below indexes listClothes by kind.
    ASSERT_EQ(rub->listClothes.size(), size_t(Content::kLaundryKinds));
    EXPECT_EQ(rub->bubbleHolder->ChildCount(), size_t(Content::kLaundryBubbles));
    for (int i = 0; i < Content::kLaundryKinds; ++i) {
        auto* dirt = rub->listClothes[i]->GetComponentInChildren<Engine::CanvasGroup>(true);
        ASSERT_NE(dirt, nullptr) << i;
        EXPECT_FLOAT_EQ(dirt->alpha, Content::kLaundryDirt[i]);
        // A partial step of dirt needs a whole bubble, hence the rounding up. If the dirt were 0.9
        // and the step 0.25, the quotient 3.6 would call for four bubbles.
        EXPECT_GE(Content::kLaundryBubbles, static_cast<int>(std::ceil(dirt->alpha / RubState::kDirtStep)));
    }
}

TEST_F(LaundryContent, TheDataNamesAGarmentForEachKindWithItsSevenDistinctAnimations) {
    Engine::AssetHandle load = Engine::AssetLoader::LoadAsync<ClothesDataSO>(Content::kLaundryKey);
    // The load is asynchronous, so frames must pass before the handle is read; one that needs more
    // than three fails the next check.
    RunFrames(3);
    ASSERT_TRUE(load->isDone && load->succeeded);
    auto data = load->Result<ClothesDataSO>();
    EXPECT_EQ(data->WashSprite.size(), size_t(Content::kLaundryKinds));
    ASSERT_EQ(data->WashObjects.size(), size_t(Content::kLaundryKinds));
    // The names come from the first garment alone and are looked up in the skeletons of all kinds,
    // so every kind has to use the same animation names.
    const ClothesWash* holder = panel->washState->listClothesInHand[0].Get();
    const std::string names[] = {holder->dryIdleAnim.animName,  holder->wetIdleAnim.animName,
                                 holder->wetToDryAnim.animName, holder->vatAnim.animName,
                                 holder->vatIdleAnim.animName,  holder->nhauIdleAnim.animName,
                                 holder->gapIdleAnim.animName};
    for (int i = 0; i < Content::kLaundryKinds; ++i) {
        SCOPED_TRACE(Content::LaundryKindName(i));
        EXPECT_TRUE(Engine::Resources::Has(data->WashObjects[i]));
        auto skeleton = Content::BuildGarmentSkeleton(i);
        std::set<std::string> seen;
        for (const std::string& name : names) {
            const Engine::AnimationData* a = nullptr;
            for (const auto& anim : skeleton->animations) {
                if (anim.name == name) a = &anim;
            }
            ASSERT_NE(a, nullptr) << name;
            EXPECT_GT(a->duration, 0) << name;
            seen.insert(name);
        }
        // The set drops duplicates. If two of the seven fields held the same name, each lookup
        // would still succeed but only six names would be left here.
        EXPECT_EQ(seen.size(), 7u);
        // Drying on the line takes about a second and a half.
        for (const auto& anim : skeleton->animations) {
            if (anim.name == holder->wetToDryAnim.animName) {
                // The lookup above has already proved that an animation of this name exists, so
                // this check cannot be passed over for want of a match.
                EXPECT_NEAR(anim.duration, 1.5f, 0.01f);
            }
        }
    }
}

TEST_F(LaundryContent, EveryPictureOfTheScreensAndSkeletonsIsDrawnFromAFile) {
    std::set<std::string> pictures;
    for (auto* image : panel->GetNode()->GetComponentsInChildren<Engine::Image>(true)) {
        // An image without a sprite names no picture and is left out.
        if (image->sprite) pictures.insert(image->sprite->name);
    }
    std::vector<std::shared_ptr<Engine::SkeletonData>> skeletons{Content::BuildSunSkeleton()};
    for (int i = 0; i < Content::kLaundryKinds; ++i) skeletons.push_back(Content::BuildGarmentSkeleton(i));
    for (const auto& skeleton : skeletons) {
        for (const auto& [key, attachment] : skeleton->attachments) pictures.insert(attachment.picture);
    }
    for (auto* player : panel->GetNode()->GetComponentsInChildren<Engine::FrameAnimationPlayer>(true)) {
        for (const auto& clip : player->clips) pictures.insert(clip.frames.begin(), clip.frames.end());
    }
    for (auto* system : panel->GetNode()->GetComponentsInChildren<Engine::ParticleSystem>(true))
        pictures.insert(system->def.picture);
    // Guards the loop below, which would pass without checking anything if the collecting above
    // found no pictures.
    EXPECT_GT(pictures.size(), 30u);
    for (const std::string& picture : pictures) {
        // Searching backwards from position 0 matches only at the start of the name, so
        // "Shell/Star" is skipped but "Other/Shell/Star" is still checked.
        if (picture.rfind("Shell/", 0) == 0) continue;  // the shell's own
        Engine::SpritePtr sprite = Engine::Sprites::Get(picture);
        ASSERT_NE(sprite, nullptr) << picture;
        // A sprite can be present and still be a placeholder, so a non-null pointer alone does not
        // prove there is a file.
        EXPECT_FALSE(sprite->placeholder) << picture;
    }
}

// The stars that end a garment's scrubbing fall over the open close-up, not behind it.
class LaundryLook : public Testing::TestWorld {};

TEST_F(LaundryLook, TheScrubbingsStarsDrawAboveTheCloseUp) {
    Content::RegisterLaundryAssets();
    RubState* rub = nullptr;
    {
        Engine::BuildScope build;
        // Must come before ParticleCall::Instance() is used below to call up the stars.
        Content::MakeParticleCall({0, 3, 0});
        Node* panel = Content::BuildLaundryPanel(Content::Layout::ReferenceCanvas("UI"));
        rub = panel->GetComponent<WashClothesController>()->washState->rubState.Get();
        panel->SetActive(true);
    }
    ASSERT_NE(rub, nullptr);
    // The close-up and one garment are switched on directly instead of playing the washing up to
    // this point.
    rub->GetNode()->SetActive(true);
    rub->listClothes[0]->SetActive(true);
    Veko::Effect::ParticleObj* stars = ParticleCall::Instance()->CallNonMovingParticle(
        ParticleAimNonMoveName::Sao, rub->clothesHolder.Get());
    ASSERT_NE(stars, nullptr);
    // Gives the particle system time to emit, as the check needs stars that are really in the draw
    // list.
    RunFor(0.5);

    auto keyOf = [](const std::string& layer, int order) {
        // Both keys are built in the same way from a layer name and an order, so draw commands can
        // be matched to them by equality.
        return Engine::SortKey{false, Engine::SortingLayers::Value(layer), order};
    };
    const auto* closeUp = rub->GetNode()->GetComponent<Engine::Canvas>();
    const auto& sorting = stars->GetNode()->GetComponent<Engine::ParticleSystem>()->def.sorting;
    const Engine::SortKey closeUpKey = keyOf(closeUp->sortingLayerName, closeUp->sortingOrder);
    const Engine::SortKey starsKey = keyOf(sorting.layer, sorting.order);
    Engine::DrawList list;
    Engine::Presentation::Of(world()).BuildDrawList(list);
    // Both stay -1 if no command matches. With the close-up at commands 4 to 9 and the stars from
    // 10, they end as 9 and 10 and the test passes; a star at 7 would make it fail.
    int lastCloseUp = -1, firstStar = -1;
    const auto& commands = list.Commands();
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        if (commands[i].key == closeUpKey) lastCloseUp = i;
        if (commands[i].key == starsKey && firstStar < 0) firstStar = i;
    }
    ASSERT_GE(lastCloseUp, 0);
    ASSERT_GE(firstStar, 0);  // the stars are drawn
    EXPECT_LT(lastCloseUp, firstStar);
}

}  // namespace
