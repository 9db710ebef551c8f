/*
 * Recycles copies of one template node through two lists of references, one for waiting copies and
 * one for those in use. A request takes the front waiting copy, making one first if none waits,
 * and a return puts the copy at the back, so copies are reused in turn. Nodes can die outside the
 * pool, so a request first drops dead references from both lists.
 */
#include "game/framework/ObjectPool.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace Veko::Common {

namespace {
void DropDestroyed(std::vector<Engine::Ref<Engine::Node>>& list) {
    std::erase_if(list, [](const Engine::Ref<Engine::Node>& r) { return !r; });
}
}  // namespace

ObjectPool::ObjectPool(Engine::Node* prefab_, Engine::Node* spawnerTrans_)
    : prefab(prefab_), spawnerTrans(spawnerTrans_) {}

Engine::Node* ObjectPool::InitantiateObj() {
    if (!prefab) {
        Engine::Log::Error("ObjectPool: the template node is gone; no copy made");
        return nullptr;
    }
    Engine::Node* copy = Engine::Instantiate(*prefab, spawnerTrans.Get());
    if (copy != nullptr) listAvailable.emplace_back(copy);
    return copy;
}

Engine::Node* ObjectPool::GetObjInPool() {
    DropDestroyed(listAvailable);
    DropDestroyed(listCurrent);  // copies that died in use (with their parent) never come back
    if (listAvailable.empty() && InitantiateObj() == nullptr) return nullptr;
    Engine::Node* obj = listAvailable.front().Get();
    listAvailable.erase(listAvailable.begin());
    listCurrent.emplace_back(obj);
    return obj;
}

void ObjectPool::RemoveObj(Engine::Node* obj) {
    auto it = std::find_if(listCurrent.begin(), listCurrent.end(), [obj](const Engine::Ref<Engine::Node>& r) {
        return obj != nullptr && r.Targets(obj);
    });
    if (it == listCurrent.end()) return;
    listCurrent.erase(it);
    // A destroyed copy has left the in-use list by now, but it must not wait for reuse.
    if (obj->IsDestroyed()) return;
    listAvailable.emplace_back(obj);
    obj->SetParent(spawnerTrans.Get());
    if (OnObjRemoved) OnObjRemoved(obj);
}

void ObjectPool::RemoveAllCurrentObj() {
    // A dead reference yields null, which RemoveObj matches to nothing, so one left at the front
    // would keep this loop running forever.
    DropDestroyed(listCurrent);
    while (!listCurrent.empty()) RemoveObj(listCurrent.front().Get());
}

void ObjectPool::DestroyListAvailable() {
    for (auto& r : listAvailable) {
        if (r) Engine::Destroy(r.Get());
    }
    listAvailable.clear();
}

}  // namespace Veko::Common
