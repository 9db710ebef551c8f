// ScratchManager: the persistent singleton through which phases set up a scratch surface over an image,
// hear the erased fraction, and finish the surface at once. Two independent surfaces; the game uses the
// first. Set-up delays run on real time. The image set up is a user-interface Image: the surface takes
// its picture and its world-space rectangle (centre and size), drives its alpha, and once set up the
// image shows the surface's masked picture as its sprite.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ScratchSurface.h"
#include "game/framework/Singleton.h"

class ScratchManager : public SingletonFreeAlive<ScratchManager> {
public:
    enum class ScratchMode { Erase = 0, Restore = 1 };

    // Set-ups: a node holding the surface (its card); the meter is the card's progress event.
    Engine::Ref<Engine::Node> scratchManager;
    Engine::Ref<Engine::ScratchSurface> eraseProgress;
    Engine::Ref<Engine::ScratchSurface> scratchCard;
    Engine::Ref<Engine::Node> scratchManager2;
    Engine::Ref<Engine::ScratchSurface> eraseProgress2;
    Engine::Ref<Engine::ScratchSurface> scratchCard2;
    Engine::Ref<Engine::Node> warmUpImg;
    ScratchMode scratchMode = ScratchMode::Erase;
    float progressScratch = 0.01f;
    float lastProgress = 0;
    ScratchMode scratchMode2 = ScratchMode::Erase;
    float progressScratch2 = 0.01f;
    float lastProgress2 = 0;
    Engine::Action<float> OnProgressTrigger1;
    Engine::Action<float> OnProgressTrigger2;
    bool canScratch = false;
    int maskResolution = 256;  // mask pixels along the image's longer side

    // `maskPixels` along the image's longer side, when given, in place of maskResolution: a surface over
    // the whole screen needs a finer mask than a picture on a character for its edges not to show steps.
    void InitScratchErase(Engine::Node* image, Engine::Node* followTrans = nullptr, int maskPixels = 0);
    void InitScratchRestore(Engine::Node* image, Engine::Node* followTrans = nullptr);
    void InitScratchErase2(Engine::Node* image);
    void InitScratchRestore2(Engine::Node* image, Engine::Node* followTrans = nullptr);
    void FillScratch();
    void ChangeBrushSize(float x, float y);
    void ChangeFollowTrans(Engine::Node* follTrans);
    void SetAutoScratch(bool isAuto);
    void ReInitWarmUp();
    void SetColor(const std::string& sprite);
    void EnableSwipe();
    void DisableSwipe();
    void DisableSwipeNotFill();
    void OnChooseColor();
    void OnEndGame();
    void OnReturnIngame();
    void DeleteScratch();
    // `start` and `end` are screen points (pixels, origin bottom-left).
    void ScratchLine(Engine::Vec2 start, Engine::Vec2 end);
    void ResetProgress();

protected:
    void OnAwake() override;
    void Start() override;

private:
    // One surface's fields, so both surfaces share the same steps.
    struct Surface {
        Engine::Ref<Engine::Node>& setup;
        Engine::Ref<Engine::ScratchSurface>& card;
        ScratchMode& mode;
        float& step;
        float& last;
        Engine::Action<float>& trigger;
        uint64_t& subscription;
        Engine::RoutineHandle& pending;
    };
    void TakeCards();
    Surface First();
    Surface Second();
    void Begin(Surface s, Engine::Node* image, Engine::Node* followTrans, bool restore, int maskPixels = 0);
    void StopReports(Surface s);
    void Subscribe(Surface s);
    void OnReport(Surface s, float p);
    void CancelPending(Surface s);
    Engine::Routine DelayedSetup(int surface, Engine::Ref<Engine::Node> image, bool restore, int maskPixels);
    // The set-up's delayed half: the image becomes the surface, in the set-up's mode.
    void SetUp(int surface, Engine::Ref<Engine::Node> image, bool restore, int maskPixels);

    uint64_t subscription1_ = 0, subscription2_ = 0;
    Engine::RoutineHandle pending1_, pending2_;
    // The first surface's set-up still in its delay, which a fill finishes at once.
    Engine::Ref<Engine::Node> pendingImage1_;
    bool pendingRestore1_ = false;
    int pendingPixels1_ = 0;
};
