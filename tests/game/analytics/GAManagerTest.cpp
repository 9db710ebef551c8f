/*
 * Checks that analytics calls travel from the manager to the installed service, and what the
 * settings asset does to that path. The tests that use the manager install a service, and a
 * settings asset if they want one, before the first Instance call, so that the manager is created
 * with them. A recording service captures events in memory, while the JSON lines service is tested
 * through the files it writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "game/analytics/GAManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class GAManagerTest : public Testing::TestWorld {
protected:
    // Registers a factory, which runs later when the asset is looked up, so both flags are
    // captured by value.
    void UseSettings(bool debug, bool send) {
        Resources::Register(GAManager::AssetName, [debug, send] {
            auto s = std::make_shared<GAManager>();
            s->debug = debug;
            s->sendTracking = send;
            return s;
        });
    }
    std::shared_ptr<Testing::RecordingAnalytics> service = std::make_shared<Testing::RecordingAnalytics>();
};

TEST_F(GAManagerTest, EventsGoToTheServiceWithTheirParametersInOrderAndADebugLine) {
    UseSettings(true, true);
    GAManager::SetService(service);
    GAManager* ga = GAManager::Instance();
    EXPECT_TRUE(service->collecting);  // creation switches collection on
    ga->LogEvent("level_start", {{"mini_game", "bath"}});
    ga->LogEvent("button_click_play");
    // The names are given out of alphabetical order, so a service that sorted them would fail the
    // check on b.
    ga->LogEvent("level_end", std::vector<Analytics::Parameter>{{"b", "2"}, {"a", "1"}});
    ASSERT_EQ(service->events.size(), 3u);
    EXPECT_EQ(service->events[0].parameters, (std::vector<Analytics::Parameter>{{"mini_game", "bath"}}));
    EXPECT_TRUE(service->events[1].parameters.empty());
    EXPECT_EQ(service->events[2].parameters[0].first, "b");
    EXPECT_EQ(log.Count(LogLevel::Log, "<color=yellow>GA log:</color> level_start"), 1);
    ga->SetUserProperties("age", "4");
    EXPECT_EQ(log.Count("<color=blue>GA properties:</color> age_4"), 1);
    EXPECT_EQ(service->properties.size(), 1u);
}

TEST_F(GAManagerTest, TheSettingsSwitchDebugLinesAndSendingApart) {
    UseSettings(false, false);
    GAManager::SetService(service);
    GAManager::Instance()->LogEvent("level_start", {{"mini_game", "eat"}});
    EXPECT_TRUE(service->events.empty());
    EXPECT_EQ(log.Count("GA log"), 0);
}

TEST_F(GAManagerTest, AMissingSettingsAssetLogsOnceAndLeavesAnInertManager) {
    GAManager::SetService(service);
    GAManager* ga = GAManager::Instance();
    ASSERT_NE(ga, nullptr);
    EXPECT_TRUE(ga->IsInert());
    ga->LogEvent("level_start", {{"mini_game", "bath"}});
    GAManager::Instance()->SetUserProperties("a", "b");
    EXPECT_TRUE(service->events.empty());
    // Instance is called twice but the error appears once: the inert manager is kept for later
    // calls.
    EXPECT_EQ(log.Count(LogLevel::Error, "\"GA setting\" is missing"), 1);
}

TEST_F(GAManagerTest, TheFileServiceWritesOneOrderedJsonLinePerEventAndChecksOffTheMainThread) {
    const auto file = DataDir() / "analytics.jsonl";
    auto fileService = std::make_shared<Analytics::JsonLinesService>(file);
    std::atomic<bool> checked{false};
    std::thread::id checkThread;
    fileService->CheckDependencies([&](Analytics::DependencyStatus s) {
        // Written on the worker without a lock; the test reads it after the worker has been
        // joined, which orders the two accesses.
        checkThread = std::this_thread::get_id();
        checked = s == Analytics::DependencyStatus::Available;
    });
    UseSettings(true, true);
    GAManager::SetService(fileService);
    GAManager::Instance()->LogEvent("level_end",
                                    {{"mini_game", "bath"}, {"last_step", "choose"}, {"result", "back"}});
    GAManager::Instance()->LogEvent("button_click_play");
    // Gives up the test's own reference first, so that clearing the manager's ends the service and
    // its thread.
    fileService.reset();
    GAManager::SetService(nullptr);  // joins the worker
    EXPECT_TRUE(checked);
    EXPECT_NE(checkThread, std::this_thread::get_id());

    std::ifstream in(file);
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    // ordered_json keeps keys as written; plain json would sort them into last_step, mini_game,
    // result and hide the order.
    auto a = nlohmann::ordered_json::parse(first);
    EXPECT_EQ(a["name"], "level_end");
    std::vector<std::string> keys;
    for (auto& [k, v] : a["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"mini_game", "last_step", "result"}));
    EXPECT_TRUE(a["time"].is_number());
    EXPECT_EQ(nlohmann::json::parse(second)["name"], "button_click_play");
}

// The file has a size cap of 1 MiB with one rotation: it never holds more than the cap, the previous file
// keeps the lines before, and the newest line is always in the current file.
TEST_F(GAManagerTest, TheFileServiceKeepsItsFileUnderTheCapWithOneRotation) {
    const auto file = DataDir() / "analytics.jsonl";
    constexpr uintmax_t kCap = 1 << 20;
    auto fileService = std::make_shared<Analytics::JsonLinesService>(file, true);
    // No manager is created here to switch collection on, so the test does it.
    fileService->SetCollectionEnabled(true);
    const std::string padding(200, 'x');  // about a quarter of a kilobyte a line: 3 MiB in all
    // At 200 bytes or more a line this exceeds 2.4 million bytes, more than the two capped files
    // can hold together (2,097,152), so older lines must be dropped.
    constexpr int kEvents = 12000;
    for (int i = 0; i < kEvents; ++i)
        fileService->LogEvent("level_start", {{"mini_game", std::to_string(i)}, {"pad", padding}});
    // This is the service's last reference, so it is destroyed before the files are measured and
    // read.
    fileService.reset();
    auto rotated = file;
    rotated += ".1";
    EXPECT_LE(std::filesystem::file_size(file), kCap);
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(rotated), kCap);
    EXPECT_GT(std::filesystem::file_size(rotated), kCap / 2);
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(nlohmann::ordered_json::parse(last)["params"]["mini_game"], std::to_string(kEvents - 1));
}
