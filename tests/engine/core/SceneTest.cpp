/*
 * Checks how the world swaps scenes: what a load removes, what it keeps and when it reports that
 * it is done. Scenes are registered by name with a function that builds their nodes; a load is
 * then asked for, and frames are run before the result is looked at, because the change takes
 * place during a frame and not in the call.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class SceneTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        world().RegisterScene("A", [](Scene&) { Node::Create("a-root"); });
        // The last argument makes an asynchronous load of B take 1 s: still pending after 0.5 s,
        // done after 1.1 s.
        world().RegisterScene(
            "B", [](Scene&) { Node::Create("b-root"); }, 1.0);
    }
    static bool HasRoot(Scene* scene, const std::string& name) {
        for (Node* n : scene->Roots()) {
            if (n->name == name) return true;
        }
        return false;
    }
};

TEST_F(SceneTest, LoadingReplacesEverythingButPersistentNodes) {
    Node* keep = Node::Create("keep");
    DontDestroyOnLoad(keep);
    // The probe writes its callbacks to the journal, so the last entry shows that the dropped node
    // was really destroyed.
    Node::Create("drop")->AddComponent<Testing::Probe>(&journal);
    world().LoadScene("A");
    Step();
    EXPECT_EQ(world().ActiveScene()->Name(), "A");
    EXPECT_TRUE(HasRoot(world().ActiveScene(), "a-root"));
    EXPECT_FALSE(HasRoot(world().ActiveScene(), "drop"));
    EXPECT_EQ(journal.back(), "OnDestroy");
    EXPECT_TRUE(keep->SurvivesSceneLoad());
    EXPECT_TRUE(HasRoot(world().PersistentScene(), "keep"));
}

TEST_F(SceneTest, DontDestroyOnLoadActsOnTheRoot) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    // Called on the child, but it is the root that gets marked, and the child survives as part of
    // that tree.
    DontDestroyOnLoad(child);
    EXPECT_TRUE(root->SurvivesSceneLoad());
    world().LoadScene("A");
    Step();
    EXPECT_FALSE(child->IsDestroyed());
}

TEST_F(SceneTest, AsyncLoadReportsDoneOnceTheSceneIsInPlace) {
    auto op = world().LoadSceneAsync("B");
    RunFor(0.5);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(HasRoot(world().ActiveScene(), "b-root"));
    RunFor(0.6);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(HasRoot(world().ActiveScene(), "b-root"));
}

TEST_F(SceneTest, AnInstantAsyncLoadIsDoneAtTheEndOfTheNextFrame) {
    Step();
    auto op = world().LoadSceneAsync("A");
    // Even a load with no delay is not done within the call itself.
    EXPECT_FALSE(op->isDone);
    Step();
    EXPECT_TRUE(op->isDone);
}

TEST_F(SceneTest, SceneLoadedListenersHearEachLoad) {
    std::vector<std::string> loaded;
    world().AddSceneLoadedListener([&](Scene& s) { loaded.push_back(s.Name()); });
    world().LoadScene("A");
    Step();
    // Loading the scene that is already active counts as a new load, so the listener hears the
    // name twice.
    world().LoadScene("A");
    Step();
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "A"}));
}

TEST_F(SceneTest, AnUnknownSceneLogsAndKeepsTheCurrentOne) {
    Node::Create("here");
    world().LoadScene("Nowhere");
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
    EXPECT_TRUE(HasRoot(world().ActiveScene(), "here"));
}
