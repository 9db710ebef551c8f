// Panels: the screen-filling pieces of the interface (the menu, each mini-game). UIPanels<T> creates them
// from the templates PanelHoldler holds and stacks them; HUDSystem is the game's one stack. A mini-game is
// a Panel implementing MiniGameInterface and runs phases derived from MiniGamePhares.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Presentation.h"
#include "game/framework/Singleton.h"

class Panel : public Engine::Component {
public:
    bool tapToHide = true;         // no behaviour reads it
    bool physicBackEnable = true;  // the panel may be closed by a back action
    bool duplicated = false;       // a copy for one use: hiding destroys it

    // Stores `duplicated` and activates the node; `data` is not used here.
    virtual void Show(const std::any& data = {}, bool isDuplicated = false);
    // Destroys the node (end of frame) when duplicated, otherwise deactivates it.
    virtual void Hide(const std::any& data = {});
    virtual void Back();
    virtual bool PhysicBackEnable() const { return physicBackEnable; }
};

// The short name of a component's run-time class ("BathGameController"), for matching panels to classes.
std::string ShortRuntimeName(const Engine::Component& component);

// The templates of the panels, one per panel class.
class PanelHoldler : public SingletonFreeAlive<PanelHoldler> {
public:
    std::vector<Engine::Ref<Engine::Node>> listPanel;  // set in the scene

    // The first template carrying a P, or nullptr. Reads the stored instance only; creates nothing.
    template <class P>
    static Engine::Node* GetPanel() {
        PanelHoldler* holder = instance.Get();
        if (holder == nullptr) return nullptr;
        for (const auto& node : holder->listPanel) {
            if (node && node->GetComponent<P>() != nullptr) return node.Get();
        }
        return nullptr;
    }
};

template <class T>
class UIPanels : public Engine::Component {
public:
    enum class ShowType : int { DissmissCurrent = 0, PauseCurrent = 1, KeepCurrent = 2, Duplicate = 3 };

    std::string PrefabResourcesPath = "UI";    // only named in an error message
    std::vector<Engine::Ref<Panel>> panels;    // every panel created here, in creation order
    std::vector<Engine::Ref<Panel>> activing;  // the stack; back() is the top

    // The stack: found in the loaded scenes, or created on an overlay canvas of the screen's size.
    static T* Instance() {
        if (!instance) instance = Engine::FindObjectOfType<T>();
        if (!instance) {
            Engine::Node* node = Engine::Node::Create(Engine::ShortTypeName<T>());
            if (node == nullptr) return nullptr;
            auto* canvas = node->AddComponent<Engine::Canvas>();
            canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
            auto* scaler = node->AddComponent<Engine::CanvasScaler>();
            scaler->referenceResolution = {static_cast<float>(Engine::Screen::Width()),
                                           static_cast<float>(Engine::Screen::Height())};
            instance = node->AddComponent<T>();
        }
        return instance.Get();
    }

    template <class P>
    Panel* Show(const std::any& data = {}, ShowType showType = ShowType::DissmissCurrent) {
        (void)data;
        DropDead();
        Panel* panel = GetPanel<P>();
        if (panel == nullptr) return nullptr;
        if (Activing(panel)) {
            if (showType != ShowType::Duplicate) {
                panel->Show(showType, false);
                return panel;
            }
            Engine::Node* copy = Engine::Instantiate(*panel->GetNode(), GetNode());
            panel = copy ? copy->GetComponent<P>() : nullptr;
            if (panel == nullptr) return nullptr;
            panels.push_back(panel);
        }
        if (!activing.empty()) {
            if (showType == ShowType::PauseCurrent) {
                if (Panel* top = activing.back().Get()) top->Hide();
            } else if (showType == ShowType::DissmissCurrent) {
                Engine::Ref<Panel> top = activing.back();
                activing.pop_back();
                if (top) top->Hide();
            }
        }
        panel->Show(showType, false);
        activing.push_back(panel);
        return panel;
    }

    template <class P>
    void Hide(const std::any& data = {}) {
        (void)data;
        if (activing.empty()) return;
        Panel* top = activing.back().Get();
        if (top == nullptr || ShortRuntimeName(*top) != Engine::ShortTypeName<P>()) {
            Engine::Log::Error(
                Engine::Format("[Menu] {0} is not in current activing!", Engine::ShortTypeName<P>()));
            return;
        }
        activing.pop_back();
        top->Hide();
        if (!activing.empty()) {
            if (Panel* next = activing.back().Get()) next->Show({}, false);
        }
    }

    void HideAll() {
        if (activing.empty()) return;
        for (auto it = activing.rbegin(); it != activing.rend(); ++it) {
            if (Panel* p = it->Get()) p->Hide();
        }
        activing.clear();
    }

    void Back() {
        if (activing.empty()) return;
        Panel* top = activing.back().Get();
        if (top == nullptr || !top->PhysicBackEnable()) return;
        activing.pop_back();
        top->Back();
        if (!activing.empty()) {
            if (Panel* next = activing.back().Get()) next->Show({}, false);
        }
    }

    // True if `panel` is alive and on the stack.
    bool Activing(const Panel* panel) const {
        if (panel == nullptr || panel->IsDestroyed()) return false;
        for (const auto& p : activing) {
            if (p.Get() == panel) return true;
        }
        return false;
    }

protected:
    // The creation step: the first stack claims the slot and survives scene loads; others remove
    // themselves.
    void Awake() override { CreationStep(); }
    virtual void CreationStep() {
        if (!instance) instance = static_cast<T*>(this);
        if (instance.Get() != static_cast<T*>(this)) {
            Engine::DestroyImmediate(GetNode());
            return;
        }
        Engine::DontDestroyOnLoad(GetNode());
    }
    void OnDestroy() override {
        if (instance.Get() == static_cast<T*>(this)) instance.Reset();
    }

    static inline Engine::Ref<T> instance;

private:
    // A duplicated panel is destroyed when hidden, without telling the stack: its references go here.
    void DropDead() {
        std::erase_if(panels, [](const Engine::Ref<Panel>& p) { return !p; });
        std::erase_if(activing, [](const Engine::Ref<Panel>& p) { return !p; });
    }

    template <class P>
    Panel* GetPanel() {
        Panel* found = nullptr;
        const std::string name = Engine::ShortTypeName<P>();
        for (const auto& p : panels) {
            if (p && ShortRuntimeName(*p) == name) {
                found = p.Get();
                break;
            }
        }
        if (found == nullptr) {
            Engine::Node* templ = PanelHoldler::GetPanel<P>();
            if (templ == nullptr) {
                Engine::Log::Error(
                    Engine::Format("[Menu] No panel template in {0}/{1}", PrefabResourcesPath, name));
                return nullptr;
            }
            Engine::Node* made = Engine::Instantiate(*templ, GetNode());
            found = made ? made->GetComponent<P>() : nullptr;
            if (found != nullptr) panels.push_back(found);
        }
        if (found == nullptr) Engine::Log::Error(Engine::Format("[Menu] {0} is not assign", name));
        return found;
    }
};

// The game's panel stack; it holds the mini-game panels and lives with its scene.
class HUDSystem : public UIPanels<HUDSystem> {
protected:
    void CreationStep() override {}
};

// What the game flow controller calls on a mini-game panel.
class MiniGameInterface {
public:
    virtual ~MiniGameInterface() = default;
    // Starts loading what the mini-game needs; completes when loaded (also when the load failed).
    virtual Engine::Task WaitTask() = 0;
    // Blocks touches for `time` seconds (unscaled).
    virtual void CallBlockImg(float time) = 0;
    // Blocks (true) or releases (false) touches until told otherwise; the last call wins.
    virtual void CallBlockImg(bool isOpen) = 0;
    // Starts the mini-game from its beginning.
    virtual void OnInit() = 0;
};

// The base of every mini-game phase.
class MiniGamePhares : public Engine::Component {
public:
    virtual Engine::Task WaitInitDone() { return Engine::Task::Completed(); }
    virtual void OnInit() = 0;
    virtual void OnFinish() = 0;
};
