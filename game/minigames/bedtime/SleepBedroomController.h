// What the bedroom and its tidy-up scenes need from the bedtime's controller, found up the node tree
// from the phase: the touch blocker, the analytics markers, the guard for callbacks made by longer-lived
// objects (the curtain, an advert break) and the hand-off once the light is out. The bedtime's panel
// implements it; a demo scene or a test puts a stand-in above the bedroom instead.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace Engine {
class Node;
}

class SleepBedroomController {
public:
    // Shows (true) or hides the full-screen touch blocker.
    virtual void CallBlockImg(bool isOpen) = 0;
    virtual void SetLastStep(const std::string& step) = 0;
    virtual void SetProgress(const std::string& progress) = 0;
    // `action`, run only while the visit lasts: every callback from the curtain or an advert break.
    virtual Engine::Action<> WhileVisiting(Engine::Action<> action) = 0;
    // The bedroom is done: the sticker and the way back.
    virtual void FinishSleep() = 0;

    // The controller above `node`, or nullptr.
    static SleepBedroomController* Above(const Engine::Node* node);

protected:
    ~SleepBedroomController() = default;
};
