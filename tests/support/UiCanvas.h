// A camera canvas filling a 1280x720 screen, for tests of interface components: hold one as a fixture
// member (after the world exists) and add widgets to it by name.
#pragma once

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Testing {

struct UiCanvas {
    UiCanvas() {
        Engine::Screen::SetSize(1280, 720);
        root = Engine::Node::Create("UI");
        root->AddComponent<Engine::Canvas>()->Refresh();
    }
    // A new node `name` under the canvas carrying a T.
    template <class T>
    T* Add(const char* name) {
        return Engine::Node::Create(name, root)->AddComponent<T>();
    }
    Engine::Node* root;
};

}  // namespace Testing
