// WashHandState: the dining's first phase, hand washing at the sink.
#pragma once

#include "game/shell/Panel.h"

class WashHandState : public MiniGamePhares {
public:
    static constexpr float kSinkSeconds = 1;

    // Starts the phase.
    void OnInit() override;
    // Stops the sink's own motions (the controller's switch to the meal).
    void OnFinish() override;
    // Hands over to the controller.
    void OnEndState();
};
