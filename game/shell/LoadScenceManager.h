// The loading scene: LoadScenceManager shows the loading bar (Lobby) while the game scene loads, and hands
// over to the game flow controller once the scene is in and the bar has filled (never before 2.2 s).
// The first manager created survives scene loads, with its lobby under it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

// The loading bar: a filled image that runs from 0 to 0.8 over 2 s.
class Lobby : public Engine::Component {
public:
    static constexpr float FillSeconds = 2.0f;  // scaled
    static constexpr float FillTarget = 0.8f;

    Engine::Ref<Engine::Image> fillImage;
    Engine::Tween fillTween;
    Engine::Action<> OnFinish;  // called once when the fill completes, then cleared

    void PlayTween();
    void FillImg(float value);

protected:
    void Start() override { FillImg(0); }
    void OnDisable() override;
};

class LoadScenceManager : public Engine::Component {
public:
    static constexpr const char* GameScene = "SampleScene";

    static inline Engine::Ref<LoadScenceManager> Instance;

    Engine::Ref<Lobby> loby;
    Engine::Action<> OnLoadCompleted;  // set by the game flow controller; called once
    std::shared_ptr<Engine::AsyncOperation> asyncLoad;
    bool loadDone = false;  // the bar's fill has finished

    void LoadScene();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine LoadAsync(std::string sceneName);
};
