/*
 * Checks two ways of getting shared assets by name, at once through Resources or over later frames
 * through AssetLoader, and the building of node trees from registered templates. Each test first
 * registers a factory under a name, then asks for that name and looks at what comes back. Keyed
 * loads hand out a handle that stays pending until frames are stepped, so those tests read its
 * outcome only after stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
struct Settings : Asset {
    float speed = 3;
};
// Shares only the Asset base with Settings, so asking for one where the factory makes the other
// tests the type check.
struct Other : Asset {};
}  // namespace

class ResourcesTest : public Testing::TestWorld {};

TEST_F(ResourcesTest, LoadReturnsTheOneAssetOfTheAskedType) {
    int made = 0;
    Resources::Register("Tween manager", [&] {
        ++made;
        return std::make_shared<Settings>();
    });
    auto a = Resources::Load<Settings>("Tween manager");
    auto b = Resources::Load<Settings>("Tween manager");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    // The factory never sets a name, so it must come from the registration.
    EXPECT_EQ(a->name, "Tween manager");
    EXPECT_EQ(Resources::Load<Other>("Tween manager"), nullptr);
    EXPECT_EQ(Resources::Load<Settings>("Missing"), nullptr);
}

TEST_F(ResourcesTest, TemplatesBuildAFreshTreeUnderAParent) {
    Resources::RegisterTemplate("Prefabs/Box/Box", [](Node* parent) {
        Node* root = Node::Create("Box", parent);
        Node::Create("Lid", root);
        return root;
    });
    Node* parent = Node::Create("parent");
    Node* one = Resources::Instantiate("Prefabs/Box/Box", parent);
    Node* two = Resources::Instantiate("Prefabs/Box/Box", parent);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->GetParent(), parent);
    EXPECT_NE(one->Find("Lid"), nullptr);
    EXPECT_EQ(Resources::Instantiate("Prefabs/None/None"), nullptr);
}

TEST_F(ResourcesTest, KeyedLoadsFinishOnALaterFrameAndShareTheAsset) {
    AssetLoader::Register("BathItems", [] { return std::make_shared<Settings>(); });
    AssetHandle first = AssetLoader::LoadAsync<Settings>("BathItems");
    AssetHandle second = AssetLoader::LoadAsync<Settings>("BathItems");
    EXPECT_FALSE(first->isDone);
    Step();
    ASSERT_TRUE(first->isDone);
    EXPECT_TRUE(first->succeeded);
    EXPECT_EQ(first->Result<Settings>(), second->Result<Settings>());
    // Loads are counted per handle, not per asset: two handles on one shared asset give 2.
    EXPECT_EQ(AssetLoader::LiveLoads("BathItems"), 2);
    AssetLoader::Release(first);
    AssetLoader::Release(first);  // twice counts once
    EXPECT_EQ(AssetLoader::LiveLoads("BathItems"), 1);
    AssetLoader::Release(second);
    EXPECT_EQ(AssetLoader::LiveLoads("BathItems"), 0);
}

TEST_F(ResourcesTest, AKeyedLoadOfAMissingKeyOrWrongTypeCompletesAsFailed) {
    AssetLoader::Register("Food", [] { return std::make_shared<Other>(); });
    AssetHandle missing = AssetLoader::LoadAsync<Settings>("Nothing");
    AssetHandle wrong = AssetLoader::LoadAsync<Settings>("Food");
    // Failures too are read after a frame, through the handle: isDone alone does not mean success.
    Step();
    EXPECT_TRUE(missing->isDone);
    EXPECT_FALSE(missing->succeeded);
    EXPECT_TRUE(wrong->isDone);
    EXPECT_FALSE(wrong->succeeded);
    EXPECT_EQ(wrong->Result<Settings>(), nullptr);
}

TEST_F(ResourcesTest, LatencyDelaysCompletion) {
    AssetLoader::Register("Slow", [] { return std::make_shared<Settings>(); });
    AssetLoader::SetLatencyFrames(5);
    AssetHandle h = AssetLoader::LoadAsync<Settings>("Slow");
    // With a latency of 5, four frames leave the load pending and the fifth completes it.
    RunFrames(4);
    EXPECT_FALSE(h->isDone);
    Step();
    EXPECT_TRUE(h->isDone);
}
