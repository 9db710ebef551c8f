// FoodFeedState: the meal at the dining table, the dining's second phase. The controller shows its node
// and calls OnInit behind the curtain once both characters have washed their hands.
#pragma once

#include "game/shell/Panel.h"

class FoodFeedState : public MiniGamePhares {
public:
    // Starts the meal.
    void OnInit() override;
    void OnFinish() override {}
};
