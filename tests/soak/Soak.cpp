/*
 * Plays random gestures into a freshly loaded game on simulated time, while a Watch, run as an
 * end-of-frame system, looks at what the world shows. Log errors reach the same Watch through a
 * sink, and analytics events are stamped with its clock, so all findings and times can be
 * compared. After the gesture loop, RunSoak compares the idle-menu samples, quits the world, and
 * then checks the event sequence and the saved file, both of which depend on the quit. The Watch
 * groups findings by kind and hands them to the report in Finish, which has to follow the last
 * check.
 */
#include "tests/soak/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "content/Content.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/Network.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "game/analytics/GAManager.h"
#include "game/autoplay/InputDriver.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/SpashScreen.h"

namespace Testing {

namespace {

// Analytics events as they arrive, with the simulated time.
class TimedAnalytics : public Analytics::Service {
public:
    // The clock is called at each event, not read once here, so whatever it refers to must live as
    // long as events can arrive. RunSoak's lambda reads its Watch, and the service is taken out of
    // GAManager before that Watch goes.
    explicit TimedAnalytics(std::function<double()> now) : now_(std::move(now)) {}
    void CheckDependencies(std::function<void(Analytics::DependencyStatus)> done) override {
        // Answers inside the call, so dependencies count as available without a frame having to
        // pass.
        if (done) done(Analytics::DependencyStatus::Available);
    }
    void SetCollectionEnabled(bool) override {}
    void LogEvent(const std::string& name, const std::vector<Analytics::Parameter>&) override {
        // Parameters are dropped because the level check needs just the name and the time.
        events.emplace_back(now_(), name);
    }
    void SetUserProperty(const std::string&, const std::string&) override {}

    std::vector<std::pair<double, std::string>> events;

private:
    std::function<double()> now_;
};

// The node at the end of a '/' path from a root of the loaded scenes, as InputDriver finds it.
std::string PathOf(const Engine::Node* node) {
    // Climbs to the root and puts each parent's name in front: C under B under A gives "A/B/C".
    // Siblings with the same name give the same path, so a path does not pin down one node.
    std::string path = node->name;
    for (const Engine::Node* p = node->GetParent(); p != nullptr; p = p->GetParent())
        path = p->name + "/" + path;
    return path;
}

bool ShownPath(Engine::World& world, const std::string& path) {
    // "Screens/Menu/Mask" looks for "Menu/Mask" below a root named "Screens"; without a slash the
    // root itself is tested. Every loaded root of that name is tried, so an inactive one does not
    // hide an active one.
    const size_t slash = path.find('/');
    for (Engine::Scene* scene : world.LoadedScenes()) {
        for (Engine::Node* root : scene->Roots()) {
            if (root->IsDestroyed() || root->name != path.substr(0, slash)) continue;
            Engine::Node* n = slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
            if (n != nullptr && n->ActiveInHierarchy()) return true;
        }
    }
    return false;
}

size_t CountNodes(const Engine::Node* node) {
    // Starts at 1 for the node itself. Inactive nodes count too, so hidden objects that pile up
    // still show as growth.
    size_t n = 1;
    for (size_t i = 0; i < node->ChildCount(); ++i) n += CountNodes(node->GetChild(i));
    return n;
}

// What the soak watches each frame, and what it found.
class Watch {
public:
    Watch(Engine::World& world, SoakReport& report) : world_(world), report_(report) {}

    // The one clock of the soak: stuck limits, event stamps, offline spans and the end of the run
    // are all measured on it.
    double Now() const { return world_.Clock().unscaledTime; }

    // Repeats of a kind raise its count and keep the first detail. Conditions that last are
    // reported again each frame, so the number is often frames, not incidents: a curtain one
    // second past its limit at 60 frames a second gives about x60.
    void Find(const std::string& kind, const std::string& detail) {
        int& seen = counts_[kind];
        if (seen++ == 0) firsts_[kind] = Engine::Format("{0} (first at {1} s)", detail, Round(Now()));
    }
    void Finish() {
        // Findings come out in the alphabetical order of their kinds, not in order of time. A
        // second call would append them again.
        for (const auto& [kind, first] : firsts_) {
            const int n = counts_[kind];
            report_.findings.push_back(n > 1 ? Engine::Format("{0} x{1}", first, n) : first);
        }
    }

    bool CurtainShown() const {
        for (auto* theme : world_.FindObjectsOfType<SpashScreenTheme>()) {
            if (theme->GetNode()->ActiveInHierarchy()) return true;
        }
        return false;
    }
    std::vector<std::string> ScreensShown() const {
        std::vector<std::string> shown;
        if (ShownPath(world_, "Screens/Intro")) shown.push_back("intro");
        if (ShownPath(world_, "Screens/Menu")) shown.push_back("menu");
        for (auto* panel : world_.FindObjectsOfType<MiniGamePanel>()) {
            const Engine::Node* parent = panel->GetNode()->GetParent();
            // A panel counts by its place, directly under a node named "HUDSystem"; one with
            // another parent is left out.
            if (parent != nullptr && parent->name == "HUDSystem") shown.push_back(panel->GetNode()->name);
        }
        return shown;
    }
    bool IdleMenu() const {
        // With the menu shown, a count of exactly one screen means the menu is alone: neither the
        // intro nor a mini-game panel is up.
        return ShownPath(world_, "Screens/Menu") && !CurtainShown() &&
               !ShownPath(world_, "Screens/Menu/Mask") && !ShownPath(world_, "Screens/Album") &&
               !ShownPath(world_, "RewardCanvas/Reward") && ScreensShown().size() == 1;
    }

    // Once a frame, at its end.
    void Frame() {
        const double now = Now();
        Stuck("the curtain", CurtainShown(), 6, curtain_);
        Stuck("the reward overlay", ShownPath(world_, "RewardCanvas/Reward"), 5, reward_);
        Stuck("the menu's spotlight", ShownPath(world_, "Screens/Menu/Mask"), 6, spotlight_);
        Stuck("the loading screen", ShownPath(world_, "LoadScenceManager/Lobby"), 10, loading_);
        const std::vector<std::string> screens = ScreensShown();
        // Two screens may overlap under the curtain, which hides the change. Without it they get
        // 0.3 s, about 18 frames, so a short handover is not reported; a curtain or a single
        // screen restarts the timer.
        if (screens.size() > 1 && !CurtainShown()) {
            if (twoSince_ < 0) twoSince_ = now;
            if (now - twoSince_ > 0.3) {
                std::string names;
                for (const auto& s : screens) names += (names.empty() ? "" : " and ") + s;
                Find("two screens", "two screens shown at once, without a curtain: " + names);
            }
        } else {
            twoSince_ = -1;
        }
        // Counts on the idle menu, taken once per stay after it has settled for 3 s.
        if (IdleMenu()) {
            if (idleSince_ < 0) idleSince_ = now;
            // The flag holds a stay to one sample however long it lasts. Any frame that is not
            // idle ends the stay, and the next one must settle for 3 s again.
            if (!sampled_ && now - idleSince_ >= 3) {
                sampled_ = true;
                size_t nodes = 0;
                for (Engine::Scene* scene : world_.LoadedScenes())
                    for (Engine::Node* root : scene->Roots()) nodes += CountNodes(root);
                // The order nodes, tweens, routines must match the names and slack arrays in
                // CheckGrowth, which pick columns by index.
                samples_.push_back({nodes, static_cast<size_t>(Engine::Tweens::ActiveCount()),
                                    world_.Routines().RunningCount()});
            }
        } else {
            idleSince_ = -1;
            sampled_ = false;
        }
    }

    // Compares the idle menu's counts late in the run with early ones (the least of three each).
    void CheckGrowth() {
        report_.idleStays = static_cast<int>(samples_.size());
        // Below six samples the first three and the last three would share stays, and the
        // comparison would be partly with itself.
        if (samples_.size() < 6) return;
        const char* names[] = {"nodes", "tweens", "routines"};
        const size_t slack[] = {40, 10, 10};
        for (int k = 0; k < 3; ++k) {
            // The least of three ignores a stay that was briefly busy. Early node counts of 500,
            // 540 and 510 give 500; with a slack of 40, a late minimum of 540 passes and 541 is a
            // finding.
            size_t early = SIZE_MAX, late = SIZE_MAX;
            for (size_t i = 0; i < 3; ++i) {
                early = std::min(early, samples_[i][static_cast<size_t>(k)]);
                late = std::min(late, samples_[samples_.size() - 1 - i][static_cast<size_t>(k)]);
            }
            if (late > early + slack[k]) {
                Find(std::string("growth of ") + names[k],
                     Engine::Format("{0} on the idle menu grew from {1} to {2} over {3} stays", names[k],
                                    early, late, samples_.size()));
            }
        }
    }

private:
    static std::string Round(double t) {
        // Cuts to tenths instead of rounding to the nearest: 12.39 becomes 123, then 12.3.
        return Engine::Format("{0}", static_cast<double>(static_cast<int>(t * 10)) / 10);
    }
    // The caller owns the timer, one for each thing watched. A single frame without it resets the
    // timer, so the limit is on one unbroken showing: shown from 10 s with a limit of 6, it is
    // reported once the clock is past 16 s.
    void Stuck(const char* what, bool shown, double limit, double& since) {
        if (!shown) {
            since = -1;
            return;
        }
        if (since < 0) since = Now();
        if (Now() - since > limit)
            Find(std::string("stuck ") + what, Engine::Format("{0} shown for over {1} s", what, limit));
    }

    Engine::World& world_;
    SoakReport& report_;
    // Find fills both maps under the same kind, so Finish can look up a count for each first
    // detail.
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> firsts_;
    // Start times of the conditions now lasting; -1 means the condition does not hold.
    double curtain_ = -1, reward_ = -1, spotlight_ = -1, loading_ = -1, twoSince_ = -1, idleSince_ = -1;
    bool sampled_ = false;
    // One row for each idle stay that settled, in the order played, which is what lets CheckGrowth
    // call the front early and the back late.
    std::vector<std::array<size_t, 3>> samples_;
};

}  // namespace

SoakReport RunSoak(uint64_t seed, double minutes) {
    SoakReport report;
    report.seed = seed;
    // Kept so that the caller's echo setting can be put back at the end.
    const bool echo = Engine::Log::Echo();
    Engine::Log::SetEcho(false);
    Engine::ProcessState::ResetAll();
    Engine::Resources::Clear();
    Engine::AssetLoader::Clear();
    // The game draws from the engine's generator and the gestures from their own, both started
    // from the seed, so the game's draws do not use up gesture numbers. Adding, removing or
    // reordering a gesture draw still changes everything after it for a given seed. The standard
    // distributions may also differ between library implementations.
    Engine::Random::Seed(seed);
    std::mt19937_64 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };

    // The process id keeps soaks in parallel processes apart, and the seed keeps apart those run
    // in one process.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      Engine::Format("rt-soak-{0}-{1}", static_cast<int>(getpid()), seed);
    // A directory left by an earlier process with the same id would otherwise supply old save
    // data.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::Platform::SetDataDirectory(dir);
    Engine::Network::SetReachabilityOverride(true);

    std::vector<std::pair<double, double>> offline;  // network drops, simulated seconds
    {
        // The inner block bounds the life of the world, which is gone before the final state
        // reset. It is declared first because the driver and the Watch hold references to it.
        Engine::World world(Engine::WorldConfig{true, 1.0f / 60.0f});
        Autoplay::InputDriver input(world);
        Watch watch(world, report);
        auto analytics = std::make_shared<TimedAnalytics>([&] { return watch.Now(); });
        GAManager::SetService(analytics);
        // Added before the content is registered and the scene loaded, so errors during start-up
        // count as well. The text is part of the kind: equal lines are counted together, and
        // differing lines become separate findings.
        const uint64_t sink = Engine::Log::AddSink([&](const Engine::LogLine& line) {
            if (line.level == Engine::LogLevel::Error)
                watch.Find("error: " + line.text, "error line \"" + line.text + "\"");
        });
        // Runs on frames stepped in the middle of a gesture too, so holds and waits are watched
        // like the rest.
        world.AddSystem(Engine::FramePhase::EndOfFrame, [&] { watch.Frame(); });
        Content::RegisterAll(world);
        world.LoadScene(Content::kFirstScene);

        const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
        auto anywhere = [&] {
            return Engine::Vec2{static_cast<float>(uniform(0, width)),
                                static_cast<float>(uniform(0, height))};
        };
        // The path of something that takes touches now, or "" when nothing does.
        auto touchable = [&]() -> std::string {
            // The draw is over handlers, not nodes: a node with two handlers is listed twice and
            // is twice as likely to be picked.
            std::vector<Engine::Node*> nodes;
            for (auto* h : world.FindObjectsOfType<Engine::PointerHandler>()) {
                if (h->GetNode()->ActiveInHierarchy()) nodes.push_back(h->GetNode());
            }
            if (nodes.empty()) return "";
            return PathOf(nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]);
        };

        const double end = minutes * 60;
        // Time is tested between gestures, so a run can overshoot: a long idle begun just before
        // the end adds up to 25 s. The minutes reported are therefore at least those asked for.
        while (watch.Now() < end) {
            ++report.gestures;
            // The limits below are cumulative, so a branch's share is the gap to the one before:
            // 0.42 after 0.32 is 10%. From 0.96 up no gesture is made, just the pause after the
            // chain.
            const double pick = uniform(0, 1);
            if (pick < 0.32) {  // a tap on something that takes touches
                const std::string path = touchable();
                if (!path.empty()) input.Tap(path);
            } else if (pick < 0.42) {  // a flurry: a child's double tap, or taps on what comes next
                // The cast cuts the fraction off, which gives 2, 3 or 4 taps.
                const int taps = 2 + static_cast<int>(uniform(0, 3));
                for (int t = 0; t < taps; ++t) {
                    const std::string path = touchable();
                    if (!path.empty()) input.Tap(path);
                    world.RunFor(uniform(0.05, 0.3));
                }
            } else if (pick < 0.52) {  // a tap anywhere
                const Engine::Vec2 p = anywhere();
                input.PressScreen(p);
                input.ReleaseScreen(p);
            } else if (pick < 0.62) {  // a drag, from a control or from anywhere
                const std::string from = touchable();
                Engine::Vec2 a = anywhere();
                if (!from.empty() && chance(0.5)) {
                    input.Press(from);
                } else {
                    input.PressScreen(a);
                }
                const Engine::Vec2 b = anywhere();
                // Gives 4 to 23 moves. The last has i equal to steps and so lands on b, where the
                // release follows: with 4 steps, b is reached by quarters.
                const int steps = 4 + static_cast<int>(uniform(0, 20));
                for (int i = 1; i <= steps; ++i)
                    input.MoveScreen(a + (b - a) * (static_cast<float>(i) / steps));
                input.ReleaseScreen(b);
            } else if (pick < 0.70) {  // a scrub: quick strokes to and fro
                const Engine::Vec2 c = anywhere();
                input.PressScreen(c);
                // x flips between 120 left and 120 right of c, while y climbs from 0 to 60 in tens
                // and starts over every seven moves, so strokes do not retrace one line.
                for (int i = 0; i < 40; ++i)
                    input.MoveScreen(
                        c + Engine::Vec2{(i % 2 ? 1.0f : -1.0f) * 120, static_cast<float>(i % 7) * 10});
                input.ReleaseScreen(c);
            } else if (pick < 0.78) {  // a hold
                const std::string on = touchable();
                const Engine::Vec2 p = anywhere();
                if (!on.empty() && chance(0.6)) {
                    input.Press(on);
                    world.RunFor(uniform(0.5, 2.5));
                    input.Release(on);
                } else {
                    input.PressScreen(p);
                    world.RunFor(uniform(0.5, 2.5));
                    input.ReleaseScreen(p);
                }
            } else if (pick < 0.85) {  // a long idle
                // Long enough to outlast the stuck limits of 5 to 10 s at times, and to let an
                // idle menu settle for its sample.
                world.RunFor(uniform(5, 25));
            } else if (pick < 0.89) {  // a trip to the background and back
                world.SetPaused(true);
                // The step gives the world a frame while paused; without it the flag would go on
                // and off with no frame in between.
                world.Step();
                world.SetPaused(false);
            } else if (pick < 0.93) {  // the network drops for a while
                const double from = watch.Now();
                Engine::Network::SetReachabilityOverride(false);
                world.RunFor(uniform(2, 8));
                Engine::Network::SetReachabilityOverride(true);
                // The span is kept for the level check after the loop, which excuses visits that
                // overlap it.
                offline.emplace_back(from, watch.Now());
            } else if (pick < 0.96) {
                // The end of a visit: until the mini-games can be played to their end by gestures, a
                // started visit is won as its last phase would win it.
                for (auto* panel : world.FindObjectsOfType<MiniGamePanel>()) {
                    const Engine::Node* parent = panel->GetNode()->GetParent();
                    if (parent != nullptr && parent->name == "HUDSystem" && panel->HasData()) panel->Win();
                }
            }
            // Time must pass on every turn: a turn that found nothing to touch, or made no
            // gesture, may not have stepped the world, and the loop ends by the clock.
            world.RunFor(uniform(0, 0.8));
            if (watch.IdleMenu() == false && chance(0.02)) world.RunFor(uniform(1, 3));
        }
        report.simulatedMinutes = watch.Now() / 60;
        // Has to come before Finish, or its findings would never reach the report.
        watch.CheckGrowth();
        world.Quit();  // ends an open visit with "quit" and saves

        // Each level started has exactly one end before the next starts (or the run ends), unless the
        // network was down meanwhile: events are dropped, not queued, while offline.
        const auto& events = analytics->events;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].second != "level_start") continue;
            ++report.visits;
            // Counts the ends between this start and the next. Start, end, start, with nothing
            // after, gives 1 for the first visit and 0 for the second, which is a finding.
            size_t j = i + 1;
            int ends = 0;
            for (; j < events.size() && events[j].second != "level_start"; ++j)
                ends += events[j].second == "level_end";
            const double from = events[i].first, to = j < events.size() ? events[j].first : watch.Now();
            // Two spans overlap when each begins no later than the other ends: a drop from 20 to
            // 25 s excuses a visit from 10 to 40 s. Touching ends count as overlap.
            const bool dropped = std::any_of(offline.begin(), offline.end(), [&](const auto& o) {
                return o.first <= to && o.second >= from;
            });
            if (ends != 1 && !dropped)
                watch.Find("level events",
                           Engine::Format("a level_start at {0} s has {1} level_end", from, ends));
        }

        // The file on the disk holds every sticker awarded.
        if (auto* store = Veko::BinaryData::MyLocalData::Instance()) {
            // Compared after the quit has saved, and in one direction: a sticker in the file but
            // not in memory is not reported.
            const std::vector<int>& awarded = store->LocalData().ListStickerOwner();
            report.stickers = static_cast<int>(awarded.size());
            const std::vector<int> disk =
                Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                    .listStickerOwner;
            for (int id : awarded) {
                if (std::find(disk.begin(), disk.end(), id) == disk.end())
                    watch.Find("data file",
                               Engine::Format("sticker {0} was awarded but is not in the data file", id));
            }
        }
        watch.Finish();
        // The sink and the analytics clock both refer to the Watch, so they are detached before
        // the block ends and destroys it.
        Engine::Log::RemoveSink(sink);
        GAManager::SetService(nullptr);
    }
    Engine::ProcessState::ResetAll();
    Engine::Log::SetEcho(echo);
    // With an error code a failed clean-up does not throw, and the finished report is still
    // returned.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return report;
}

}  // namespace Testing
