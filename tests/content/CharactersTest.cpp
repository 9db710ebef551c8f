/*
 * Builds the characters, effects and placeholder pictures in code and checks them by measuring,
 * without comparing against stored images. Most of the character tests pose a Skeleton at chosen
 * times and read its bones, slots or attachments; Extent reduces a pose to a size and Motion to
 * one distance from rest. One test loads the demo scene instead and drives it with pointer input
 * over game time. The fixture's log is used to count the errors raised on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "content/Characters.h"
#include "content/CharactersScene.h"
#include "content/Effects.h"
#include "content/PlaceholderArt.h"
#include "engine/core/Node.h"
#include "engine/effects/ScratchSurface.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
// The extent of a posed skeleton, world units.
struct Box {
    // Starts inside out, so the first point replaces all four bounds. If nothing is shown they
    // stay that way and the width comes out negative.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};
Box Extent(const Skeleton& skeleton) {
    Box b;
    // Updating the world transforms changes the skeleton, so the caller's const one is copied
    // first.
    Skeleton copy = skeleton;
    copy.UpdateWorldTransform();
    const auto& data = copy.Data();
    for (size_t i = 0; i < copy.Slots().size(); ++i) {
        const AttachmentData* a = copy.ShownAttachment(static_cast<int>(i));
        if (a == nullptr) continue;
        // The attachment's own offset and rotation apply first, then the bone's world transform.
        // The scale stays 1 because the size comes in through the corners below.
        const BoneAffine m =
            copy.Bones()[data.slots[i].bone].world * BoneAffine::Compose(a->x, a->y, a->rotation, 1, 1);
        for (Vec2 c : {Vec2{-a->width / 2, -a->height / 2}, Vec2{a->width / 2, a->height / 2}}) {
            const Vec2 p = m.Apply(c);
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
        }
    }
    return b;
}
// How far, summed over bones, a pose is from the setup pose (units and degrees / 100).
float Motion(const Skeleton& posed) {
    // A new skeleton over the same data stands in the setup pose and has its bones in the same
    // order, so the two can be compared index by index.
    Skeleton setup(posed.DataPtr());
    float sum = 0;
    for (size_t i = 0; i < posed.Bones().size(); ++i) {
        const Bone &a = posed.Bones()[i], &b = setup.Bones()[i];
        // Absolute differences keep opposite movements from cancelling out. Dividing degrees by
        // 100 stops rotation from swamping the rest: a 10 degree turn adds 0.1, as much as a shift
        // of 0.1 units.
        sum += std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.rotation - b.rotation) / 100 +
               std::abs(a.scaleX - b.scaleX) + std::abs(a.scaleY - b.scaleY);
    }
    return sum;
}
}  // namespace

class CharactersTest : public Testing::TestWorld {};

TEST_F(CharactersTest, BothCharactersHaveEveryBaseAnimationWithVisibleMotion) {
    for (const std::string& name : Content::kCharacterNames) {
        auto data = Content::BuildCharacter(name);
        ASSERT_TRUE(data) << name;
        for (const char* part :
             {"body", "head", "hair", "eyeL", "eyeR", "mouth", "armL", "armR", "legL", "legR"}) {
            EXPECT_GE(data->FindSlot(part), 0) << name << " " << part;
        }
        for (const std::string& anim : Content::kBaseAnimations) {
            const AnimationData* a = data->FindAnimation(anim);
            ASSERT_NE(a, nullptr) << name << " " << anim;
            EXPECT_GT(a->duration, 0.3f) << name << " " << anim;
            Skeleton s(data);
            float most = 0;
            // Samples at 1/8 to 7/8 of the duration and leaves out both ends, where an animation
            // may be back at rest. The largest motion is kept, so one clearly moving moment is
            // enough.
            for (int k = 1; k < 8; ++k) {
                // The skeleton is reused, so it is reset to keep one sample's pose from carrying
                // over into the next.
                s.SetToSetupPose();
                ApplyAnimation(*a, s, a->duration * static_cast<float>(k) / 8);
                most = std::max(most, Motion(s));
            }
            EXPECT_GT(most, 0.1f) << name << " " << anim;
        }
        // The JSON form reads back to the same model.
        EXPECT_TRUE(SkeletonData::FromJson(data->ToJson(), name)) << name;
    }
}

TEST_F(CharactersTest, TheAnimationsDifferFromEachOther) {
    auto data = Content::BuildCharacter("Rude");
    // Holds one flat list per animation: four poses at 1/5 to 4/5 of its own length, with five
    // numbers for each bone. All come from the same skeleton, so the lists are equally long and
    // can be compared entry by entry.
    std::vector<std::vector<float>> signatures;
    for (const std::string& anim : Content::kBaseAnimations) {
        const AnimationData* a = data->FindAnimation(anim);
        std::vector<float> sig;
        for (int k = 1; k <= 4; ++k) {
            Skeleton s(data);
            ApplyAnimation(*a, s, a->duration * static_cast<float>(k) / 5);
            for (const Bone& b : s.Bones())
                sig.insert(sig.end(), {b.x, b.y, b.rotation / 100, b.scaleX, b.scaleY});
        }
        signatures.push_back(sig);
    }
    for (size_t i = 0; i < signatures.size(); ++i) {
        // Starting after i compares each pair once and no animation with itself.
        for (size_t j = i + 1; j < signatures.size(); ++j) {
            float diff = 0;
            for (size_t k = 0; k < signatures[i].size(); ++k)
                diff += std::abs(signatures[i][k] - signatures[j][k]);
            EXPECT_GT(diff, 0.2f) << Content::kBaseAnimations[i] << " vs " << Content::kBaseAnimations[j];
        }
    }
}

TEST_F(CharactersTest, RudeAndTobbinAreShapedAndColouredDifferently) {
    Skeleton rude(Content::BuildCharacter("Rude")), tobbin(Content::BuildCharacter("Tobbin"));
    const Box r = Extent(rude), t = Extent(tobbin);
    // Comparing height to width takes overall size out of the question: Rude's ratio must be more
    // than 15 percent above Tobbin's, however large either is drawn.
    EXPECT_GT(r.Height() / r.Width(), t.Height() / t.Width() * 1.15f);  // Rude tall and slim, Tobbin round
    EXPECT_NE(rude.Data().slots[rude.Data().FindSlot("body")].color,
              tobbin.Data().slots[tobbin.Data().FindSlot("body")].color);
    EXPECT_LT(r.Height(), 5.0f);  // both fit comfortably on a 10-unit-high screen
    EXPECT_LT(t.Height(), 5.0f);
}

TEST_F(CharactersTest, TheDirtySkinAddsMudAndTheCleanSkinTakesItAway) {
    Skeleton s(Content::BuildCharacter("Tobbin"));
    const int dirt = s.Data().FindSlot("dirt"), body = s.Data().FindSlot("body");
    ASSERT_TRUE(s.SetSkin("dirty"));
    ASSERT_NE(s.ShownAttachment(dirt), nullptr);
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tobbin/body_dirty");
    ASSERT_TRUE(s.SetSkin("clean"));
    // The two slots react differently to a skin: the mud slot becomes empty, while the body slot
    // still shows something and only changes its picture.
    EXPECT_EQ(s.ShownAttachment(dirt), nullptr);
    EXPECT_EQ(s.ShownAttachment(body)->picture, "Tobbin/body");
}

TEST_F(CharactersTest, EveryNamedEffectIsDefinedAndTheSuccessBurstsDiffer) {
    std::set<std::string> looks;
    for (const auto& list : {Content::kObjectEffects, Content::kScreenEffects, Content::kPropEffects}) {
        for (const std::string& name : list) {
            const ParticleDef d = Content::EffectDef(name);
            // Effects that agree in picture, starting red, number of bursts and rate collapse into
            // one entry of the set, so its size counts distinct looks.
            looks.insert(d.picture + std::to_string(d.startColor.min.r) + std::to_string(d.bursts.size()) +
                         std::to_string(d.rateOverTime));
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "no effect named"), 0);
    EXPECT_GE(looks.size(), 10u);
    // Asks for an unknown name on purpose. This has to follow the check that no such error was
    // logged, since it logs one itself.
    Content::EffectDef("Fireworks");
    EXPECT_EQ(log.Count(LogLevel::Error, "no effect named Fireworks"), 1);
}

TEST_F(CharactersTest, TheDemoSceneCyclesAnimationsAndATouchBurstsOrRubsTheCard) {
    Content::RegisterCharactersScene(world());
    world().LoadScene(Content::kCharactersScene);
    Step();
    Node* rude = nullptr;
    Node* tobbin = nullptr;
    for (Node* root : world().ActiveScene()->Roots()) {
        if (root->name == "Rude") rude = root;
        if (root->name == "Tobbin") tobbin = root;
    }
    ASSERT_TRUE(rude && tobbin);
    std::set<std::string> started;
    for (Node* n : {rude, tobbin}) {
        // Both characters report into one set, so an animation that each of them plays counts once
        // in the total checked at the end.
        n->GetComponent<Veko::Animation::AnimationSkeletonController>()->OnStartAnim.Add(
            [&started](std::string name) { started.insert(name); });
    }
    // Looks the particle systems up again on each call, so that one added by a later burst is
    // counted too.
    auto liveParticles = [this] {
        size_t live = 0;
        for (auto* ps : world().FindObjectsOfType<ParticleSystem>()) live += ps->ParticleCount();
        return live;
    };
    RunFor(3);
    EXPECT_EQ(liveParticles(), 0u);  // nothing bursts by itself
    // A tap on Rude bursts at his chest.
    const Vec3 chest = rude->Find("Chest")->Position();
    // Press and release at the same point make a tap; the rub further down differs by moving in
    // between.
    input().PressAt(chest);
    input().ReleaseAt(chest);
    RunFor(0.2);
    EXPECT_GT(liveParticles(), 5u);
    bool atChest = false;
    // A live system whose parent is the chest node shows that the burst was placed there and not
    // merely somewhere in the scene.
    for (auto* ps : world().FindObjectsOfType<ParticleSystem>())
        if (ps->ParticleCount() > 0 && ps->GetNode()->GetParent() == rude->Find("Chest")) atChest = true;
    EXPECT_TRUE(atChest);

    // A rub across the card wipes a band of it and bursts nothing.
    RunFor(3);
    // The wait before this also gives the tap's particles time to die out, which the zero count
    // after the rub depends on.
    auto* card = FindObjectOfType<ScratchSurface>();
    ASSERT_EQ(card->Progress(), 0);
    const Vec3 c = card->GetNode()->Position();
    input().PressAt({c.x - 2, c.y, 0});
    // Moves from 1 unit left of the centre to 2 units right of it, raised by 0.3 on odd steps: i =
    // 1 gives (-1, 0.3) and i = 2 gives (0, 0), relative to the centre.
    for (int i = 1; i <= 4; ++i) input().MoveTo({c.x - 2 + i, c.y + 0.3f * (i % 2), 0});
    input().ReleaseAt({c.x + 2, c.y, 0});
    EXPECT_GT(card->Progress(), 0.2f);
    EXPECT_EQ(liveParticles(), 0u);

    // 60 steps of 0.2 make 12 more seconds, in which the cycle must bring the number of different
    // animations started to at least four.
    for (int i = 0; i < 60; ++i) RunFor(0.2);
    EXPECT_GE(started.size(), 4u);
    EXPECT_FALSE(rude->GetComponent<WorldSkeleton>()->Posed().empty());
    EXPECT_FALSE(tobbin->GetComponent<WorldSkeleton>()->Posed().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

TEST_F(CharactersTest, EveryPartAndEffectPictureHasAPlaceholderShape) {
    std::set<std::string> pictures;
    for (const std::string& name : Content::kCharacterNames) {
        const auto data = Content::BuildCharacter(name);
        // Goes through the attachments of the model itself, not those shown by one skin, so
        // pictures that a single skin uses are covered too.
        for (const auto& [key, a] : data->attachments) pictures.insert(a.picture);
    }
    for (const auto& list : {Content::kObjectEffects, Content::kScreenEffects, Content::kPropEffects}) {
        for (const std::string& name : list) pictures.insert(Content::EffectDef(name).picture);
    }
    for (const std::string& picture : pictures) {
        const Content::PaintedPicture p = Content::PaintPlaceholder(picture);
        ASSERT_GT(p.width, 0) << picture;
        // Soft shapes: the corner pixel is see-through and something is opaque.
        EXPECT_EQ(p.rgba[3], 0) << picture;
        bool opaque = false;
        // Each pixel takes four bytes with alpha last, so alpha sits at 3, 7, 11 and so on. One
        // fully opaque pixel is enough.
        for (size_t i = 3; i < p.rgba.size(); i += 4) opaque = opaque || p.rgba[i] == 255;
        EXPECT_TRUE(opaque) << picture;
    }
    // A picture with no placeholder shape comes back with width 0, which is what makes the width
    // check in the loop meaningful.
    EXPECT_EQ(Content::PaintPlaceholder("Props/sofa").width, 0);
}

// The brows change with the feeling: both rise at the top of a happy hop and in surprise, and in
// sorrow each brow's inner end (the one nearer the middle of the face) goes up.
TEST_F(CharactersTest, TheBrowsRiseInJoyAndTiltUpAtTheMiddleInSorrow) {
    for (const std::string& name : Content::kCharacterNames) {
        auto data = Content::BuildCharacter(name);
        const int left = data->FindBone("browL"), right = data->FindBone("browR");
        ASSERT_GE(left, 0) << name;
        ASSERT_GE(right, 0) << name;
        for (const char* slot : {"browL", "browR"}) EXPECT_GE(data->FindSlot(slot), 0) << name << " " << slot;
        // Returns a separate skeleton for each call, with its world transforms up to date because
        // the tilt below reads them.
        auto posed = [&](const char* anim, float at) {
            Skeleton s(data);
            ApplyAnimation(*data->FindAnimation(anim), s, at);
            s.UpdateWorldTransform();
            return s;
        };
        const Skeleton setup(data);
        for (auto [anim, at] : {std::pair{"happy", 0.5f}, {"tap", 0.2f}}) {
            const Skeleton s = posed(anim, at);
            // Compares the bone's own y and not its world position, so a hop that lifts the whole
            // body does not pass for a raised brow.
            EXPECT_GT(s.Bones()[left].y, setup.Bones()[left].y) << name << " " << anim;
            EXPECT_GT(s.Bones()[right].y, setup.Bones()[right].y) << name << " " << anim;
        }
        // Inner ends: the left brow's right end and the right brow's left end. With the head drooping
        // too, compare the brows' world tilt against the head's.
        const Skeleton sad = posed("sad", 0.8f);
        const int head = data->FindBone("head");
        auto tilt = [&](int bone) {
            const BoneAffine& w = sad.Bones()[bone].world;
            const BoneAffine& h = sad.Bones()[head].world;
            // atan2 gives the direction of a bone's x axis in radians; taking away the head's
            // leaves the brow's own tilt.
            return std::atan2(w.c, w.a) - std::atan2(h.c, h.a);
        };
        // With y up, a positive angle raises the right end, which is the left brow's inner one;
        // the right brow mirrors it with a negative angle. The limit of 0.15 radians is about 8.6
        // degrees.
        EXPECT_GT(tilt(left), 0.15f) << name;
        EXPECT_LT(tilt(right), -0.15f) << name;
    }
}
