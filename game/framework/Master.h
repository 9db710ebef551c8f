// Master: scene look-ups (a descendant by name, every component of a type, the canvas above a
// component), text helpers (times, rich-text colour), alpha and pivot helpers, pointer-trigger
// listener helpers and a few device queries. Stateless.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"

#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
namespace Engine {
class SpriteRenderer;
}

namespace Veko::Common {

class Master {
public:
    // The first node named `childName` among `parent` and its descendants, inactive ones included,
    // depth first; nullptr if none.
    static Engine::Node* GetChildByName(Engine::Node* parent, const std::string& childName);
    // Every T under every root of the active scene, inactive ones included, root by root.
    template <class T>
    static std::vector<T*> FindAllObjectsOfType();

    // Times in whole seconds or minutes as text (see the table in docs or the tests).
    static std::string ConvertSecond(int second);
    static std::string ConvertSecond2(int second);
    static std::string ConvertSecondWithPara(int second);
    static std::string ConvertMinute(int minute);

    // "<color=#" + hexaColor + ">" + st + "</color>"
    static std::string ColorRichText(const std::string& st, const std::string& hexaColor);

    // The phone operating system or the desktop build (everything but iOS).
    static bool IsAndroid();

    // Adds `callback` to the first entry of `eventType`, creating the entry; the id removes it again.
    static uint64_t AddEventTriggerListener(Engine::EventTrigger* trigger, Engine::EventTriggerType eventType,
                                            Engine::EventTrigger::Listener callback);
    static void RemoveEventTriggerListener(Engine::EventTrigger* trigger, Engine::EventTriggerType eventType,
                                           uint64_t callback);
    // Removes every entry of `eventType`.
    static void RemoveAllEventTriggerListener(Engine::EventTrigger* trigger,
                                              Engine::EventTriggerType eventType);

    static bool IsPortrait();  // screen width < screen height
    // Whether the touch (or the left button) is held down right now.
    static bool HasTouchScreen();

    // Sets the alpha of the colour, keeping red, green and blue (Image and Text are Graphics).
    static void ChangeAlpha(Engine::Graphic* graphic, float a);
    static void ChangeAlpha(Engine::SpriteRenderer* renderer, float a);

    // The nearest / outermost canvas on `component`'s node and its ancestors; nullptr if none.
    static Engine::Canvas* GetNearestCanvas(const Engine::Component* component);
    static Engine::Canvas* GetTopmostCanvas(const Engine::Component* component);
    // Moves the pivot; the rectangle stays where it is on screen.
    static void SetPivot(Engine::RectTransform* rect, Engine::Vec2 pivot);
};

template <class T>
std::vector<T*> Master::FindAllObjectsOfType() {
    std::vector<T*> out;
    Engine::World* world = Engine::World::Current();
    if (world == nullptr || world->ActiveScene() == nullptr) return out;
    for (Engine::Node* root : world->ActiveScene()->Roots()) {
        auto found = root->GetComponentsInChildren<T>(true);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace Veko::Common

// Enumeration helpers outside any namespace, as the callers expect them.
class Extensions {
public:
    // Calls `action` on each item in order.
    template <class Range, class F>
    static void ForEach(Range&& ie, F&& action) {
        for (auto&& item : ie) action(item);
    }
};
