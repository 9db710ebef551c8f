// Master: scene look-ups (a descendant by name, every component of a type) and text helpers (times,
// rich-text colour). Stateless.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"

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
