/*
 * Covers the small helpers: random picks, the object pool, time texts and searches through the
 * node tree. Random results are checked either by properties that must hold for every draw or by
 * counts over many draws, while the weighted pick is also fed fixed draws. The pool test is one
 * long sequence in which each step depends on which copies are handed out at that point. The text
 * conversions need no world and run as plain table checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/World.h"
#include "game/framework/Master.h"
#include "game/framework/ObjectPool.h"
#include "game/framework/RandomMaster.h"
#include "game/framework/RandomNoRepeat.h"
#include "tests/support/TestWorld.h"

using Veko::Common::Master;
using Veko::Common::ObjectPool;
using Veko::Common::RandomMaster;
using Veko::Common::RandomNoRepeat;

namespace {
// Carries no data; it marks nodes so that copies and type searches can be recognised.
struct Tag : Engine::Component {};
class UtilitiesTest : public Testing::TestWorld {};
}  // namespace

TEST_F(UtilitiesTest, EveryPassOfTheShuffleBagIsAPermutation) {
    RandomNoRepeat<int> bag{1, 2, 3};
    std::set<std::vector<int>> orders;
    for (int pass = 0; pass < 60; ++pass) {
        // A braced list is evaluated from left to right, so the vector holds the draws in the
        // order they were made.
        std::vector<int> drawn{bag.Random(), bag.Random(), bag.Random()};
        // Stored before sorting, which would make every pass look the same.
        orders.insert(drawn);
        std::sort(drawn.begin(), drawn.end());
        ASSERT_EQ(drawn, (std::vector<int>{1, 2, 3})) << "pass " << pass;
        // The third draw empties the working list, and the bag refills on the next draw. A pass
        // therefore never mixes with the one after it.
        EXPECT_TRUE(bag.ListTemp().empty());
    }
    // Three values have 3! = 6 orders. With even odds a given order is missing from 60 passes with
    // a chance of (5/6)^60, about 0.00002.
    EXPECT_EQ(orders.size(), 6u) << "every order turns up";
    RandomNoRepeat<std::string> empty(std::vector<std::string>{});
    // An empty bag gives the type's default value instead of failing.
    EXPECT_EQ(empty.Random(), "");
}

TEST_F(UtilitiesTest, RandomChoicesFollowTheirRules) {
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{}), 0);
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<std::string>{}), "");
    EXPECT_EQ(RandomMaster::RandomInList(std::array<int, 1>{7}), 7);
    int trueAtZero = 0, trueAtHundred = 0, firstOfTwo = 0;
    for (int i = 0; i < 10000; ++i) {
        trueAtZero += RandomMaster::RandomRate(0.0f);
        trueAtHundred += RandomMaster::RandomRate(100.0f);
        firstOfTwo += RandomMaster::RandomRate(std::vector<float>{30, 70}) == 0;
    }
    EXPECT_EQ(trueAtZero, 0);
    EXPECT_GE(trueAtHundred, 9999);
    // The expected count is 30 percent of 10000. Its standard deviation is about 46, so a margin
    // of 300 leaves more than six of them.
    EXPECT_NEAR(firstOfTwo, 3000, 300);

    struct Case {
        std::vector<float> weights;
        float draw;
        int index;
    };
    // The pick is the first index whose running total lies above the draw. For {30, 70} the totals
    // are 30 and 100: 29.99 gives 0, and exactly 30 gives 1. A draw that no total exceeds returns
    // the number of weights, 2 here, so callers must check the index before using it. A weight of
    // zero is never picked: with {0, 100} a draw of 0 already gives 1.
    const Case cases[] = {{{30, 70}, 0, 0},   {{30, 70}, 29.99f, 0}, {{30, 70}, 30, 1}, {{30, 70}, 99.99f, 1},
                          {{30, 70}, 100, 2}, {{50}, 60, 1},         {{}, 10, 0},       {{0, 100}, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(RandomMaster::PickWeighted(c.weights.data(), c.weights.size(), c.draw), c.index) << c.draw;
    }
}

TEST_F(UtilitiesTest, RandomRangeExceptNeverReturnsAnExceptedValueAndNeverSpins) {
    for (int i = 0; i < 200; ++i) {
        // The upper bound is exclusive, so the candidates are 0 to 4, and the exceptions leave 1
        // and 3.
        int v = RandomMaster::RandomRangeExcept(0, 5, {0, 2, 4});
        ASSERT_TRUE(v == 1 || v == 3) << v;
    }
    // With 0, 1 and 2 all excepted nothing is left, so the lower bound comes back with a logged
    // error. That is the one case in which the result may be an excepted value.
    EXPECT_EQ(RandomMaster::RandomRangeExcept(0, 3, {0, 1, 2}), 0);
    EXPECT_EQ(RandomMaster::RandomRangeExcept(4, 4, {4}), 4);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "every value"), 2);
    // An empty range gives its lower bound.
    EXPECT_EQ(RandomMaster::RandomRangeExcept(4, 4, {}), 4);
}

TEST_F(UtilitiesTest, ThePoolReusesWhatWasReturnedAndIgnoresStrangers) {
    Engine::Node* prefab = Engine::Node::Create("Bubble");
    prefab->AddComponent<Tag>();
    Engine::Node* spawner = Engine::Node::Create("Spawner");
    Engine::Node* elsewhere = Engine::Node::Create("Elsewhere");
    ObjectPool pool(prefab, spawner);
    std::vector<Engine::Node*> returned;
    pool.OnObjRemoved = [&](Engine::Node* n) { returned.push_back(n); };

    Engine::Node* a = pool.GetObjInPool();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Bubble(Clone)");
    EXPECT_EQ(a->GetParent(), spawner);
    EXPECT_NE(a->GetComponent<Tag>(), nullptr);
    a->SetParent(elsewhere);
    pool.RemoveObj(a);
    // The copy was moved elsewhere while in use; returning it puts it back under the spawner.
    EXPECT_EQ(a->GetParent(), spawner);
    EXPECT_EQ(pool.GetObjInPool(), a);
    // Still one child, so the second request reused the returned copy and made no new one.
    EXPECT_EQ(spawner->ChildCount(), 1u);

    pool.RemoveObj(elsewhere);
    pool.RemoveObj(nullptr);
    // Neither a node the pool never handed out nor null triggers the callback.
    EXPECT_EQ(returned, std::vector<Engine::Node*>{a});

    // The copy a is still handed out from the reuse check above, so both b and c have to be newly
    // made.
    Engine::Node* b = pool.GetObjInPool();
    Engine::Node* c = pool.GetObjInPool();
    Engine::Destroy(c);  // someone else destroyed a handed-out copy
    pool.RemoveAllCurrentObj();
    EXPECT_TRUE(pool.ListCurrent().empty());
    // Three copies were out, but the destroyed c is dropped instead of being kept for reuse. The
    // other two come back in the order they were handed out.
    ASSERT_EQ(pool.ListAvailable().size(), 2u);
    EXPECT_TRUE(pool.ListAvailable()[0].Targets(a));
    EXPECT_TRUE(pool.ListAvailable()[1].Targets(b));
    pool.DestroyListAvailable();
    EXPECT_TRUE(a->IsDestroyed() && b->IsDestroyed());

    Engine::Destroy(prefab);
    // The available list has just been emptied, so a new copy would be needed, and there is no
    // template left to make it from.
    EXPECT_EQ(pool.GetObjInPool(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "template node is gone"), 1);
}

TEST(MasterText, TimesReadAsTheTableSays) {
    struct Case {
        std::string (*fn)(int);
        int value;
        const char* text;
    };
    // Worked examples: 90061 seconds are 86400 + 3600 + 60 + 1, giving "1d 01:01:01". In minutes,
    // 1530 is 1440 + 90, giving "1d 1h 30m", and 3000 is 2 x 1440 + 120, giving "2d 2h" with the
    // zero minutes left out.
    const Case cases[] = {
        {Master::ConvertSecond, 5, "05"},
        {Master::ConvertSecond, 59, "59"},
        {Master::ConvertSecond, 75, "01:15"},
        {Master::ConvertSecond, 3599, "59:59"},
        {Master::ConvertSecond, 3600, "01:00:00"},
        {Master::ConvertSecond, 86399, "23:59:59"},
        {Master::ConvertSecond, 90061, "1d 01:01:01"},
        {Master::ConvertSecond2, 75, "01:15"},
        {Master::ConvertSecond2, 3675, "01:15"},  // the minutes of the span, hours dropped
        {Master::ConvertSecondWithPara, 5, "5s"},
        {Master::ConvertSecondWithPara, 75, "01m 15s"},
        {Master::ConvertSecondWithPara, 3661, "01h 01m 01s"},
        {Master::ConvertSecondWithPara, 86399, "23h 59m 59s"},
        {Master::ConvertSecondWithPara, 86400, "> 2 days"},
        {Master::ConvertMinute, 45, "45m"},
        {Master::ConvertMinute, 60, "1h"},
        {Master::ConvertMinute, 90, "1h 30m"},
        {Master::ConvertMinute, 1440, "1d"},
        {Master::ConvertMinute, 1441, "1d 1m"},
        {Master::ConvertMinute, 1500, "1d 1h"},
        {Master::ConvertMinute, 3000, "2d 2h"},
        {Master::ConvertMinute, 1530, "1d 1h 30m"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.value), c.text) << c.value;
    EXPECT_EQ(Master::ColorRichText("Hi", "FF0000"), "<color=#FF0000>Hi</color>");
}

TEST_F(UtilitiesTest, LookupsIncludeInactiveNodesInDepthFirstOrder) {
    Engine::Node* root = Engine::Node::Create("Root");
    Engine::Node* left = Engine::Node::Create("Left", root);
    Engine::Node* deep = Engine::Node::Create("Target", left);
    // This second Target sits closer to the root but comes later in depth-first order, so a search
    // level by level would return the wrong node.
    Engine::Node::Create("Target", root);
    left->SetActive(false);
    deep->AddComponent<Tag>();
    // Tagged after the deeper node, yet expected first in the result, which shows that the order
    // follows the tree and not the time of adding.
    root->AddComponent<Tag>();
    Engine::Node* persistent = Engine::Node::Create("Kept");
    persistent->AddComponent<Tag>();
    // Moves the node into the persistent scene, which the search by type does not cover.
    Engine::DontDestroyOnLoad(persistent);

    EXPECT_EQ(Master::GetChildByName(root, "Target"), deep);
    // The search includes the node it starts from.
    EXPECT_EQ(Master::GetChildByName(root, "Root"), root);
    EXPECT_EQ(Master::GetChildByName(root, "None"), nullptr);
    auto tags = Master::FindAllObjectsOfType<Tag>();
    ASSERT_EQ(tags.size(), 2u) << "the persistent scene is not the active one";
    EXPECT_EQ(tags[0]->GetNode(), root);
    EXPECT_EQ(tags[1]->GetNode(), deep);

    std::vector<int> seen;
    Extensions::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
}
