// ObjectPool: copies of a template node, handed out and taken back for reuse. The pool owns no node:
// the copies live under the spawner node (or wherever the caller puts them) and the pool holds Refs;
// a copy destroyed by someone else simply drops out of the pool.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Node.h"

namespace Veko::Common {

class ObjectPool {
public:
    ObjectPool(Engine::Node* prefab, Engine::Node* spawnerTrans);

    // The first waiting copy (made if none waits), moved to the end of the handed-out list; its
    // activation and placement are the caller's. nullptr (logged) when the template is gone.
    Engine::Node* GetObjInPool();
    // Makes one more waiting copy under the spawner.
    Engine::Node* InitantiateObj();
    // Takes back a copy this pool handed out (others are ignored): it waits again, under the spawner.
    void RemoveObj(Engine::Node* obj);
    void RemoveAllCurrentObj();
    // Destroys the waiting copies; handed-out ones stay.
    void DestroyListAvailable();

    const std::vector<Engine::Ref<Engine::Node>>& ListCurrent() const { return listCurrent; }
    const std::vector<Engine::Ref<Engine::Node>>& ListAvailable() const { return listAvailable; }

    Engine::Action<Engine::Node*> OnObjRemoved;

    Engine::Ref<Engine::Node> prefab;
    Engine::Ref<Engine::Node> spawnerTrans;

private:
    std::vector<Engine::Ref<Engine::Node>> listCurrent;
    std::vector<Engine::Ref<Engine::Node>> listAvailable;
};

}  // namespace Veko::Common
