// Veko::ActionLib::DragObject: a stand-alone drag component with per-axis locks and no boundary. It
// registers a pointer-down and a drag listener on its trigger (by itself when first active, or through
// Init) and moves its node with the grab offset kept. Positions are world units. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"

namespace Veko::ActionLib {

class DragObject : public Engine::Component {
public:
    Engine::Ref<Engine::EventTrigger> eventTrigger;
    bool isInit = false;      // the listeners are registered
    bool isInitAwake = true;  // register them by itself when first active
    bool isDragable = true;   // pointer events move the node
    bool horizontal = true;   // follow the finger along x
    bool vertical = true;     // follow the finger along y
    Engine::Vec3 deltaVt;     // grab offset; z is 0
    Engine::Vec3 pos;         // last position set by a drag; its z is taken at Init

    DragObject() = default;
    // A copy (Instantiate) starts unregistered: its trigger's copy holds none of the original listeners.
    DragObject(const DragObject& other);

    Engine::EventTrigger* EventTrigger() const { return eventTrigger.Get(); }
    bool IsDragable() const { return isDragable; }
    void SetIsDragable(bool value) { isDragable = value; }
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }

    // Registers the listeners, once.
    void Init();
    // Removes them; a later Init registers them again.
    void RemoveAllListener();

protected:
    void Start() override;

private:
    void OnDown(Engine::PointerEventData& data);
    void OnDrag(Engine::PointerEventData& data);
    uint64_t downId_ = 0, dragId_ = 0;
};

}  // namespace Veko::ActionLib
