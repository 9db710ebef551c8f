/*
 * Pins down how each singleton base finds, creates or refuses its instance. Small managers derived
 * from the different bases are asked for through Instance() or added to nodes by hand, and the
 * tests then look at the returned pointer, the node that carries it and the logged messages. The
 * bases differ in what happens when no instance exists: some create one, one loads a registered
 * template, and one only reports an error. They also differ in whether the node survives a scene
 * load.
 */
#include <gtest/gtest.h>

#include "game/framework/DDOL.h"
#include "game/framework/Singleton.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
struct PlainManager : Singleton<PlainManager> {
    int initializeCalls = 0;
    void Initialize() override {
        ++initializeCalls;
        // Forwards to the base so that its own initialisation still takes place and the flag
        // checked below is set.
        Singleton<PlainManager>::Initialize();
    }
};

struct FreeAliveManager : SingletonFreeAlive<FreeAliveManager> {
    int awakes = 0;
    void OnAwake() override { ++awakes; }
};
struct FreeManager : SingletonFree<FreeManager> {};
struct BoundManager : SingletonBind<BoundManager> {};
struct Foo : SingletonResources<Foo> {
    int fromTemplate = 0;
};
// No template is registered for this type, which makes it the failing case of the resource lookup.
struct Missing : SingletonResources<Missing> {};
}  // namespace

class SingletonTest : public Testing::TestWorld {};

TEST_F(SingletonTest, APlainSingletonInitializesOnceOnFirstUse) {
    PlainManager* a = PlainManager::Instance();
    PlainManager* b = PlainManager::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->initializeCalls, 1);
    EXPECT_TRUE(a->initialized);
}

TEST_F(SingletonTest, ASecondAliveComponentRemovesItsNodeAtOnce) {
    Node* first = Node::Create("first");
    auto* kept = first->AddComponent<FreeAliveManager>();
    Node* second = Node::Create("second");
    // Taken before the component is added, because the node is gone by the time that call returns
    // and the raw pointer can no longer be used.
    Ref<Node> secondRef = second;
    // Adding a second instance yields null, so code that adds such a component cannot rely on the
    // result.
    EXPECT_EQ(second->AddComponent<FreeAliveManager>(), nullptr);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(world().PersistentScene()->Roots().size(), 1u);  // marked, then removed
    EXPECT_EQ(log.Count(LogLevel::Warning, "[MonoSingleton] Class "), 1);
    EXPECT_EQ(log.Count("is initialized multiple times"), 1);
    EXPECT_EQ(FreeAliveManager::Instance(), kept);
    EXPECT_EQ(kept->awakes, 1);  // the duplicate's OnAwake never ran
    EXPECT_TRUE(first->SurvivesSceneLoad());
}

TEST_F(SingletonTest, AFreeSingletonIsCreatedOnceOnAnEmptyNodeNamedAfterItsType) {
    FreeManager* a = FreeManager::Instance();
    FreeManager* b = FreeManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetNode()->name, "FreeManager");
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Singleton] Class " + FullTypeName<FreeManager>() +
                                               " not found! Create empty instance"),
              1);
    // Counted before FreeAliveManager is first touched, so the messages can come only from
    // FreeManager. The second Instance() call added none.
    EXPECT_EQ(log.Count("not found!"), 1);
    EXPECT_FALSE(a->GetNode()->SurvivesSceneLoad());
    EXPECT_TRUE(FreeAliveManager::Instance()->GetNode()->SurvivesSceneLoad());
}

TEST_F(SingletonTest, ADestroyedInstanceIsNeverReturned) {
    FreeManager* a = FreeManager::Instance();
    Ref<FreeManager> old = a;
    Destroy(a->GetNode());
    // Asked for in the same frame as the destruction, Instance() must notice that its stored
    // object is dead and make a new one.
    FreeManager* b = FreeManager::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(old);
    EXPECT_NE(b, a);
    EXPECT_FALSE(b->IsDestroyed());
    Step();
    // A frame later the end of the first instance must not have cleared the second.
    EXPECT_EQ(FreeManager::Instance(), b);
}

TEST_F(SingletonTest, ABoundSingletonIsFoundInTheSceneOrReportedMissing) {
    EXPECT_EQ(BoundManager::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "must be added to scene before run!"), 1);
    // The earlier failure is not remembered: once a component is placed in the scene, the next
    // call finds it.
    auto* placed = Node::Create("placed")->AddComponent<BoundManager>();
    EXPECT_EQ(BoundManager::Instance(), placed);
}

TEST_F(SingletonTest, AResourcesSingletonComesFromItsTemplate) {
    // The type's name is used twice, as folder and as file, so a renamed type needs its template
    // under a new path.
    EXPECT_EQ(Foo::PrefabPath(), "Prefabs/Foo/Foo");
    Resources::RegisterTemplate(Foo::PrefabPath(), [](Node* parent) {
        Node* n = Node::Create("Foo", parent);
        n->AddComponent<Foo>()->fromTemplate = 3;
        return n;
    });
    Foo* foo = Foo::Instance();
    ASSERT_NE(foo, nullptr);
    // A freshly made Foo holds 0, so the 3 proves that the instance came from the template.
    EXPECT_EQ(foo->fromTemplate, 3);
    EXPECT_EQ(Foo::Instance(), foo);
    EXPECT_EQ(Missing::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Missing] Wrong resources path: Prefabs/Missing/Missing!"), 1);
}

TEST_F(SingletonTest, DDOLIsOnePersistentNodeThatRelaysTheApplication) {
    auto* a = Veko::Common::DDOL::Instance();
    auto* b = Veko::Common::DDOL::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetNode()->name, "DDOL");
    EXPECT_TRUE(a->GetNode()->SurvivesSceneLoad());
    EXPECT_EQ(world().PersistentScene()->Roots().size(), 1u);

    std::vector<std::string> heard;
    // One event serves both directions: the flag is true on pausing and false on resuming.
    a->OnApplicationPauseE.Add([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
    a->OnApplicationQuitE.Add([&] { heard.push_back("quit"); });
    int updates = 0;
    a->OnUpdateE.Add([&] { ++updates; });
    RunFrames(3);
    world().SetPaused(true);
    world().SetPaused(false);
    world().Quit();
    // Pausing, resuming and quitting run no update of their own, so the count stays at the three
    // frames.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "resume", "quit"}));
}
