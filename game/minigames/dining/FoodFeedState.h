// FoodFeedState: the meal at the table, the dining's second phase. A hand brings the aprons one at a time
// and the child ties each on its owner; the trays slide onto the table and each is filled in the choosing
// close-up (FoodChooseState); then the child feeds every dish to its owner's mouth. When every tray is
// empty both characters look full and the controller hands out the sticker. Matching is by owner
// (CharacterEnum): a wrong character turns cross. Its delays and routines run on this phase.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/minigames/dining/FeedCharacter.h"
#include "game/minigames/dining/FoodChooseState.h"
#include "game/minigames/dining/FoodFeedItems.h"
#include "game/shell/Panel.h"

class FoodFeedState : public MiniGamePhares {
public:
    static constexpr float kHandInX = -250;      // the hand's anchored x when in, canvas units
    static constexpr float kHandInTime = 1;      // seconds
    static constexpr float kHandOutTime = 0.5f;  // seconds
    static constexpr float kTrayInY = -10;       // a tray's anchored y on the table, canvas units
    static constexpr float kTrayInTime = 0.5f;   // seconds
    static constexpr float kTrayTableScale = 0.5f;
    static constexpr float kTrayScaleTime = 0.3f;   // seconds
    static constexpr float kNextTrayDelay = 1;      // seconds between filling two trays
    static constexpr float kFeedTutorialDelay = 5;  // seconds before the hand shows again after a feed
    static constexpr float kFullDelay = 1;          // seconds from the full look to the sticker

    Engine::Ref<Engine::Node> handRect;               // brings the aprons in from the side
    std::vector<Engine::Ref<ApornItems>> apornItems;  // offered in order; apron i is feedCharacters[i]'s
    std::vector<Engine::Ref<FeedCharacter>> feedCharacters;
    std::vector<Engine::Ref<FoodKhay>> foodKhays;  // slide in and are filled in order
    Engine::Ref<FoodChooseState> foodChooseState;
    int characterIndex = 0;
    Engine::Ref<ApornItems> curAporn;
    Engine::Vec3 handfirstPos;  // the hand's world position before it first moves
    Engine::Sequence foodJumpSequence;
    Engine::Ref<FoodKhay> curKhay;
    Engine::Vec3 khaylastPos;          // where curKhay stood on the table
    std::vector<int> listTaskRunning;  // one entry per dish on its way to a mouth

    void OnInit() override;
    void OnFinish() override {}
    // The choosing close-up's OnFinishAction: the current tray is full.
    void OnFinishChooseFood();

    // Whether the end of the meal has been announced.
    bool Finished() const { return finished_; }

protected:
    void OnDestroy() override;

private:
    void CallHand();
    void ReTurnHand();
    void InitAporn();
    void OnApornPick(ApornItems* items);
    void OnApornDrop(ApornItems* items);
    void InitKhayMove();
    void InitchooseFood();
    void InitFeed();
    void PlayTutorial();
    void OnFoodPick(FoodFeedItems* items);
    void OnFoodDrop(FoodFeedItems* items);
    void ResiterTaskRunning() { listTaskRunning.push_back(0); }
    void RemoveTaskRunning() {
        if (!listTaskRunning.empty()) listTaskRunning.pop_back();
    }
    static Engine::Routine WaitUntilTaskFinish(Engine::Ref<FoodFeedState> self, Engine::Action<> action);
    void CheckfoodEnd();
    // The end of the meal, once every tray is empty.
    void EndIfEmpty();
    void Feed(FeedCharacter* character, FoodKhay* khay, FoodFeedItems* dish);
    FeedCharacter* CharacterOf(CharacterEnum who) const;
    void SetMarkers(const char* step, const char* progress);

    bool handMoved_ = false;  // handfirstPos has been taken
    bool finished_ = false;
    int trayOrder_ = 0;  // the current tray's place among the phase's children, kept while it is away
};
