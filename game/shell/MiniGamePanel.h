// MiniGamePanel: the shared half of every mini-game visit, so a controller states only what differs:
// the full-screen touch blocker (the last call wins), the data asset loaded in WaitTask and released on
// every way out, the visit's music, "level_start"/"level_end" with the controller's static markers, the
// mini-game's winning order through the sticker reward, and the quit routine. A quit ends the visit: from
// the moment it starts nothing of the visit runs any more. MiniGameController<Self, N, Data> adds what is
// per class (the static markers, Instance, the typed data asset). PlaceholderGame<N> is the panel each
// menu item opens until its real controller is registered.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "game/audio/SoundName.h"
#include "game/framework/Callback.h"
#include "game/shell/GameData.h"
#include "game/shell/GameTypes.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/Panel.h"

// How a won visit ends.
enum class WinOrder {
    // "receive_reward", "100", iswin, "level_end" "win", then the sticker; when it closes, the completion.
    WinThenReward,
    // "receive_reward" and the reward progress while the sticker shows; when it closes: iswin, the
    // completion, "100", "level_end" "win".
    RewardThenWin,
};

// What differs between the four mini-games without being their own code.
struct MiniGameFacts {
    const char* startName;  // "mini_game" of "level_start"
    const char* endName;    // "mini_game" of "level_end"
    MusicName music;        // loops through the visit
    WinOrder winOrder;
    const char* rewardProgress;  // `progress` while the sticker shows
};
const MiniGameFacts& FactsOf(MiniGameName game);

class MiniGamePanel : public Panel, public MiniGameInterface {
public:
    Engine::Ref<Engine::Node> blockImg;     // covers the panel and swallows touches while shown
    Engine::RoutineHandle delayBlockTween;  // the pending timed release of blockImg, run on this panel
    Engine::Ref<::LoadData> loadData;
    Engine::Ref<QuitBtn> quitBtn;
    Engine::Ref<Engine::Node> firstScreen;  // shown by OnInit when set
    bool iswin = false;

    // Shows blockImg and hides it after `time` seconds of real time.
    void CallBlockImg(float time) override;
    // Cancels a pending timed release, then shows or hides blockImg.
    void CallBlockImg(bool isOpen) override;
    // Starts the visit: markers reset, "level_start", the play clock, the music, blockImg hidden, the
    // first screen, then OnStartVisit. A panel whose data did not load goes back to the menu instead.
    void OnInit() override;

    // The quit routine (the quit button's action): "level_end" "back" unless won, then back to the menu.
    // Ends the visit at once; does nothing once the visit is over or its ending has started.
    void Quit();
    // The physical back leaves the way the quit button does (analytics, curtain, menu), rather than
    // only hiding the panel and leaving the child on an empty screen.
    void Back() override;
    // The winning path in this mini-game's order, then back to the menu. Does nothing once the visit is
    // over or its ending has started. From here on the quit button does nothing.
    void Win();
    // Ends the level in analytics with `result` ("win", "back", "quit").
    void LogEvent(const std::string& result);

    // True from the start of a quit, or of the way back after a win: nothing of the visit may run.
    bool VisitOver() const { return visit_.leaving; }
    // True from Win() on.
    bool Ending() const { return visit_.ending; }
    // `action`, run only while this panel lives and its visit is not over: wrap every callback that the
    // curtain, an advert break or a delayed call makes into the visit.
    Engine::Action<> WhileVisiting(Engine::Action<> action);
    // A change of phase inside the visit: the curtain closes and opens again; as it starts to open, an
    // advert break; after the break (at once when none is shown), `then`. Nothing of it runs once the
    // visit is over.
    void ChangePhase(Engine::Action<> then);
    // Kills the tweens of this panel's subtree (the visit's own motions), leaving the curtain's and the
    // sticker overlay's alone. Use it where a phase would kill every tween.
    void KillVisitTweens();

    virtual MiniGameName GameName() const = 0;
    // The controller's static markers for the level.
    virtual std::string& LastStep() = 0;
    virtual std::string& Progress() = 0;
    virtual int& NumAds() = 0;
    // Whether the data asset arrived; a mini-game never starts on absent data.
    virtual bool HasData() const = 0;
    // The music that loops through the visit; by default the mini-game's own.
    virtual MusicName Music() const { return FactsOf(GameName()).music; }
    // Called last by OnInit: show the first phase and call its OnInit.
    virtual void OnStartVisit() {}

    std::string StartName() const { return FactsOf(GameName()).startName; }
    std::string EndName() const { return FactsOf(GameName()).endName; }

protected:
    // First activation, before WaitTask and OnInit: hides blockImg and wires quitBtn. A controller that
    // overrides it calls this first.
    void Awake() override;
    void OnApplicationQuit() override;

private:
    // Stops everything of the visit and goes back to the menu, releasing the data asset; once.
    void Leave();
    void ReleaseData();
    // Where this visit is; a copy of the panel is a new visit, so copies start afresh.
    struct VisitState {
        bool leaving = false;  // the quit or the way back has started
        bool ending = false;   // Win() has started
        bool started = false;  // level_start was sent
        VisitState() = default;
        VisitState(const VisitState&) {}
        VisitState& operator=(const VisitState&) { return *this; }
    } visit_;
};

// The per-class half of a controller: `class DiningGameManager : public MiniGameController<
// DiningGameManager, MiniGameName::DiningMiniGame, FoodDataSO>`.
template <class Self, MiniGameName N, class Data>
class MiniGameController : public MiniGamePanel {
public:
    static inline std::string lastStep;
    static inline std::string progress = "0";
    static inline int numAds = 0;

    std::shared_ptr<Data> dataSO;
    const std::shared_ptr<Data>& DataSO() const { return dataSO; }

    // The live panel, or nullptr: a late callback must not open a new panel.
    static Self* Instance() {
        if (!instance_) instance_ = Engine::FindObjectOfType<Self>();
        return instance_.Get();
    }

    // Loads the Data asset through loadData into dataSO.
    Engine::Task WaitTask() override {
        if (!loadData) return Engine::Task::Completed();
        Engine::Ref<MiniGameController> self = this;
        return loadData->template LoadAssestData<Data>([self](std::shared_ptr<Data> asset) {
            if (self) self->dataSO = std::move(asset);
        });
    }

    MiniGameName GameName() const override { return N; }
    std::string& LastStep() override { return lastStep; }
    std::string& Progress() override { return progress; }
    int& NumAds() override { return numAds; }
    bool HasData() const override { return dataSO != nullptr; }

protected:
    void Awake() override {
        MiniGamePanel::Awake();
        if (!instance_) instance_ = static_cast<Self*>(this);
    }

private:
    static inline Engine::Ref<Self> instance_;
};

// The data asset of a placeholder mini-game: what its panel shows.
class MiniGameInfoSO : public Engine::Asset {
public:
    std::string title;
};

template <MiniGameName N>
class PlaceholderGame : public MiniGameController<PlaceholderGame<N>, N, MiniGameInfoSO> {
public:
    Engine::Ref<Engine::Text> title;

protected:
    void OnStartVisit() override {
        // The first marker each mini-game's first phase sets.
        static constexpr std::array<const char*, kMiniGameCount> kFirstStep = {"choose", "rinse_water",
                                                                               "wash_hand", "wash_face"};
        this->lastStep = kFirstStep[static_cast<size_t>(N)];
        if (title) title->text = this->dataSO->title;
    }
};

using BathPlaceholder = PlaceholderGame<MiniGameName::BathMiniGame>;
using LaundryPlaceholder = PlaceholderGame<MiniGameName::WashingMiniGame>;
using DiningPlaceholder = PlaceholderGame<MiniGameName::DiningMiniGame>;
using BedtimePlaceholder = PlaceholderGame<MiniGameName::SleepMiniGame>;
