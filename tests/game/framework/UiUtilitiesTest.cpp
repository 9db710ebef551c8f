// The utilities that stand on the user-interface types: compiled where those types are in the tree.

#include <gtest/gtest.h>

#include "content/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/ButtonSound.h"
#include "game/framework/KeepRatio.h"
#include "game/framework/Master.h"
#include "game/framework/SafeArea.h"
#include "tests/support/TestWorld.h"

using Veko::Common::KeepRatio;
using Veko::Common::Master;
using Veko::Common::SafeArea;

namespace {
class UiUtilitiesTest : public Testing::TestWorld {
protected:
    // The screen size is shared by the whole process, so it is set before each test and put back
    // afterwards; one test below turns the screen to portrait.
    UiUtilitiesTest() { Engine::Screen::SetSize(1280, 720); }
    ~UiUtilitiesTest() override { Engine::Screen::SetSize(1280, 720); }
    // Makes a named node under the parent with a rectangle of the given size and returns the
    // rectangle; its node is reached through GetNode().
    static Engine::RectTransform* Box(Engine::Node* parent, const char* name, Engine::Vec2 size) {
        Engine::Node* n = Engine::Node::Create(name, parent);
        auto* rt = Engine::RectTransform::Ensure(n);
        rt->SetSizeDelta(size);
        return rt;
    }
};
}  // namespace

TEST_F(UiUtilitiesTest, KeepRatioFitsOrCoversTheSampleByItsMode) {
    Engine::Node* root = Engine::Node::Create("UI");
    Engine::RectTransform::Ensure(root)->SetSizeDelta({2000, 2000});
    Engine::RectTransform* sample = Box(root, "Sample", {800, 400});
    struct Case {
        KeepRatio::Mode mode;
        Engine::Vec2 content;
        Engine::Vec2 expected;
    };
    // The sample is 800 by 400. Content of 400 by 300 needs a scale of 800/400 = 2 to match its
    // width and 400/300 = 1.333 to match its height. FullSample takes the larger scale and
    // FullObject the smaller. Content of 400 by 100 turns the order round, with 2 for the width
    // and 4 for the height, so neither mode can pass by always following one axis.
    const Case cases[] = {
        {KeepRatio::Mode::FullWidth, {400, 300}, {800, 600}},
        {KeepRatio::Mode::FullHeight, {400, 300}, {533.333f, 400}},
        {KeepRatio::Mode::FullSample, {400, 300}, {800, 600}},  // covers the sample, overflowing up and down
        {KeepRatio::Mode::FullObject, {400, 300}, {533.333f, 400}},  // fits inside it
        {KeepRatio::Mode::FullSample, {400, 100}, {1600, 400}},
        {KeepRatio::Mode::FullObject, {400, 100}, {800, 200}},
    };
    for (const Case& c : cases) {
        Engine::RectTransform* content = Box(root, "Content", {10, 10});
        // Starts with anchors stretched over the parent, so that Resize has to bring them back to
        // the centre; otherwise the parent's 2000 by 2000 would enter into the size.
        content->SetAnchors({0, 0}, {1, 1});
        Engine::BuildScope build;
        auto* keep = content->GetNode()->AddComponent<KeepRatio>();
        keep->sampleRect = sample;
        keep->mode = c.mode;
        keep->size = c.content;
        // Called by hand while the build scope is still open, after all the fields it depends on
        // have been set.
        keep->Resize();
        EXPECT_NEAR(content->Size().x, c.expected.x, 0.01f) << static_cast<int>(c.mode);
        EXPECT_NEAR(content->Size().y, c.expected.y, 0.01f) << static_cast<int>(c.mode);
        EXPECT_EQ(content->AnchorMin().x, 0.5f);
        EXPECT_EQ(content->AnchorMax().y, 0.5f);
    }
}

TEST_F(UiUtilitiesTest, SafeAreaSpansTheScreenOnTheEdgesItFollows) {
    Engine::Node* root = Engine::Node::Create("UI");
    Engine::RectTransform::Ensure(root)->SetSizeDelta({1280, 720});
    Engine::RectTransform* panel = Box(root, "Panel", {100, 100});
    {
        // The scope closes before the checks, so applyLeft is already false when the component
        // places the panel's edges. Without a scope the component acts as soon as it is added, as
        // the node without a rectangle shows further down.
        Engine::BuildScope build;
        panel->GetNode()->AddComponent<SafeArea>()->applyLeft = false;
    }
    // The edge that does not follow keeps the anchor it had, while the other three go to the
    // borders of the screen.
    EXPECT_EQ(panel->AnchorMin().x, 0.5f) << "the left edge does not follow";
    EXPECT_EQ(panel->AnchorMin().y, 0.0f);
    EXPECT_EQ(panel->AnchorMax().x, 1.0f);
    EXPECT_EQ(panel->AnchorMax().y, 1.0f);

    Engine::Node* plain = Engine::Node::Create("NoRect");
    plain->AddComponent<SafeArea>();
    // With no rectangle to work on, SafeArea logs an error and destroys the whole node, not just
    // itself.
    EXPECT_TRUE(plain->IsDestroyed());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "NoRect has no user-interface rectangle"), 1);
}

TEST_F(UiUtilitiesTest, MasterFindsCanvasesKeepsRectsAndChangesOnlyAlpha) {
    Engine::Node* outer = Engine::Node::Create("Outer");
    outer->AddComponent<Engine::Canvas>();
    Engine::Node* inner = Engine::Node::Create("Inner", outer);
    auto* innerCanvas = inner->AddComponent<Engine::Canvas>();
    Engine::RectTransform* box = Box(inner, "Box", {200, 100});
    auto* image = box->GetNode()->AddComponent<Engine::Image>();
    image->color = Engine::Color(0.2f, 0.4f, 0.6f, 1);

    // Both searches climb from the image through its parents: the nearest stops at the first
    // canvas met, the topmost goes on to the outermost.
    EXPECT_EQ(Master::GetNearestCanvas(image), innerCanvas);
    EXPECT_EQ(Master::GetTopmostCanvas(image), outer->GetComponent<Engine::Canvas>());
    auto* loose = Engine::Node::Create("Loose")->AddComponent<Engine::SpriteRenderer>();
    // A node outside any canvas gives null, so callers have to check the result.
    EXPECT_EQ(Master::GetNearestCanvas(loose), nullptr);

    const Engine::Rect before = box->WorldRect();
    // Changing a pivot alone would shift the rectangle, so SetPivot has to move the position to
    // make up for it. The world rectangle before and after must agree.
    Master::SetPivot(box, {0, 1});
    const Engine::Rect after = box->WorldRect();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_EQ(box->Pivot().y, 1.0f);

    Master::ChangeAlpha(image, 0.25f);
    EXPECT_EQ(image->color, Engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    // The helper also takes a sprite renderer, and there too the other channels keep their values.
    Master::ChangeAlpha(loose, 0.5f);
    EXPECT_EQ(loose->color.a, 0.5f);
    EXPECT_EQ(loose->color.r, 1.0f);

    // The answer follows the current screen size at each call, so it changes as soon as the size
    // does.
    Engine::Screen::SetSize(720, 1280);
    EXPECT_TRUE(Master::IsPortrait());
    Engine::Screen::SetSize(1280, 720);
    EXPECT_FALSE(Master::IsPortrait());
    EXPECT_TRUE(Master::IsAndroid()) << "the desktop build counts as the development environment";
}

TEST_F(UiUtilitiesTest, EventTriggerHelpersAddToTheFirstEntryAndRemoveEveryEntry) {
    auto* trigger = Engine::Node::Create("Item")->AddComponent<Engine::EventTrigger>();
    Engine::PointerEventData data;
    // The returned number identifies this listener and is needed later to remove it alone.
    uint64_t a = Master::AddEventTriggerListener(trigger, Engine::EventTriggerType::PointerDown,
                                                 [&](Engine::PointerEventData&) { journal.push_back("a"); });
    Master::AddEventTriggerListener(trigger, Engine::EventTriggerType::PointerDown,
                                    [&](Engine::PointerEventData&) { journal.push_back("b"); });
    // The second listener joined the entry the first one had made, so there is still one entry for
    // the event type.
    ASSERT_EQ(trigger->triggers.size(), 1u);
    trigger->triggers.push_back({Engine::EventTriggerType::PointerDown, {}});  // a second entry of that type
    // Goes through both entries of the type; the empty one holds no such listener and is left as
    // it is. Only b then answers the event.
    Master::RemoveEventTriggerListener(trigger, Engine::EventTriggerType::PointerDown, a);
    trigger->OnPointerEvent(Engine::EventTriggerType::PointerDown, data);
    EXPECT_EQ(journal, std::vector<std::string>{"b"});
    // Takes out the entries themselves and not just their listeners, which is why the list ends up
    // empty.
    Master::RemoveAllEventTriggerListener(trigger, Engine::EventTriggerType::PointerDown);
    EXPECT_TRUE(trigger->triggers.empty());
}

TEST_F(UiUtilitiesTest, AButtonSoundPlaysOnEveryClickAndCanLockItsButton) {
    // The clips have to be registered before the click, since the sound is looked up by name.
    Content::RegisterAudioAssets();
    Engine::Node* node = Engine::Node::Create("Play");
    Engine::RectTransform::Ensure(node);
    auto* button = node->AddComponent<Engine::Button>();
    // Added after the button, on the same node, because it finds its button there by itself.
    auto* sound = node->AddComponent<ButtonSound>();
    EXPECT_EQ(sound->soundButton.Get(), button);
    button->onClick.Invoke();
    auto* player = Veko::Audio::AudioPlayer::Instance();
    ASSERT_EQ(player->listCurrentSound.size(), 1u);
    EXPECT_EQ(player->listCurrentSound[0]->NameClip(), "Button");
    // SetAble acts on the button found earlier: it makes the button refuse input rather than only
    // silencing it.
    sound->SetAble(false);
    EXPECT_FALSE(button->interactable);
}
