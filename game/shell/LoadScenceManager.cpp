/*
 * Runs the loading screen: the game scene loads in the background while a tween fills the bar, and
 * one coroutine waits for both before handing over. Start clears loadDone, launches that coroutine
 * and schedules the fill for the end of the frame. When the tween completes it calls OnFinish,
 * which sets loadDone and lets the coroutine go on to OnLoadCompleted.
 */
#include "game/shell/LoadScenceManager.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/tween/ComponentTweens.h"
#include "game/audio/SoundManager.h"
#include "game/framework/CoroutineManager.h"
#include "game/shell/GameData.h"

void Lobby::FillImg(float value) {
    if (fillImage) fillImage->fillAmount = value;
}

void Lobby::PlayTween() {
    fillTween.Kill();
    Engine::Ref<Lobby> self = this;
    auto done = [self] {
        if (!self) return;
        // Moved out and cleared before the call, so a callback that sets a new OnFinish does not
        // have it wiped afterwards.
        Engine::Action<> finish = std::move(self->OnFinish);
        self->OnFinish = nullptr;
        if (finish) finish();
    };
    if (!fillImage) return;
    fillTween =
        Engine::ComponentTweens::FillAmount(fillImage.Get(), FillTarget, FillSeconds).OnComplete(done);
}

void Lobby::OnDisable() {
    fillTween.Kill();
}

void LoadScenceManager::Awake() {
    if (!Instance) {
        Instance = this;
        Engine::DontDestroyOnLoad(GetNode());
    }
    Engine::Application::SetMultiTouchEnabled(false);
    Engine::Application::SetTargetFrameRate(60);
    // The engine has no built-in usage analytics to switch off; nothing else leaves the device.
}

void LoadScenceManager::OnDestroy() {
    // Only the registered manager clears the slot; destroying a second one leaves the first
    // reachable.
    if (Instance.Get() == this) Instance.Reset();
}

void LoadScenceManager::Start() {
    loadDone = false;
    LoadScene();
    ResourceData::Instance()->LoadData();
    // The sound catalogue queues every clip for the background worker now, while the bar fills, so the
    // intro's tune is ready when it starts rather than read on that frame.
    SoundManager::Instance();
}

void LoadScenceManager::LoadScene() {
    Engine::Log::Info("FristInit_StartLoad");
    if (loby) loby->GetNode()->SetActive(true);
    CoroutineManager::Start_New_Coroutine(LoadAsync(GameScene), this);
    Engine::Ref<LoadScenceManager> self = this;
    CoroutineManager::StartNewDelayEndFrame(this, [self] {
        if (!self || !self->loby) return;
        self->loby->PlayTween();
        // Setting this after PlayTween works because the tween's completion reads OnFinish when it
        // fires, not when the tween is built.
        self->loby->OnFinish = [self] {
            if (self) self->loadDone = true;
        };
    });
}

Engine::Routine LoadScenceManager::LoadAsync(std::string sceneName) {
    asyncLoad = Engine::World::Current()->LoadSceneAsync(sceneName);
    std::shared_ptr<Engine::AsyncOperation> op = asyncLoad;
    while (op && !op->isDone) co_await Engine::NextFrame();
    while (!loadDone) co_await Engine::NextFrame();
    // The tween stops at 0.8, so the bar jumps to full here and stays visible for 0.2 s more.
    if (loby) loby->FillImg(1);
    co_await Engine::Seconds(0.2);
    if (OnLoadCompleted) OnLoadCompleted();
    if (loby) loby->GetNode()->SetActive(false);
}
