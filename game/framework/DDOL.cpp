/*
 * Creates the persistent host node on first use; Instance runs Setup each time, which returns
 * early while the reference holds.
 */
#include "game/framework/DDOL.h"

#include "engine/core/World.h"

namespace Veko::Common {

DDOL* DDOL::Instance() {
    Setup();
    return _instance.Get();
}

void DDOL::Setup() {
    if (_instance) return;
    Engine::Node* node = Engine::Node::Create("DDOL");
    if (node == nullptr) return;
    _instance = node->AddComponent<DDOL>();
    Engine::DontDestroyOnLoad(node);
}

}  // namespace Veko::Common
