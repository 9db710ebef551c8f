// Button: a press target with click listeners and an interactable flag. While held it darkens its
// graphic a little (press feedback). Clicks reach the listeners only while the button and every canvas
// group above it are interactable.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/input/EventSystem.h"

namespace Engine {

class Graphic;

class Button : public PointerHandler {
public:
    class ClickedEvent {
    public:
        uint64_t AddListener(std::function<void()> listener) { return event_.Add(std::move(listener)); }
        // The listener lives as long as `owner`.
        uint64_t AddListener(const Object* owner, std::function<void()> listener) {
            return event_.Add(owner, std::move(listener));
        }
        // Called before the listeners already there (an action that must come before a click's sound).
        uint64_t AddListenerFirst(const Object* owner, std::function<void()> listener) {
            return event_.AddFirst(owner, std::move(listener));
        }
        void RemoveListener(uint64_t id) { event_.Remove(id); }
        void RemoveListenersOf(const Object* owner) { event_.RemoveOwnedBy(owner); }
        void RemoveAllListeners() { event_.Clear(); }
        size_t ListenerCount() const { return event_.Count(); }
        void Invoke() { event_.Invoke(); }

    private:
        Event<> event_;
    };

    bool interactable = true;
    ClickedEvent onClick;

    Button() = default;
    // A copy (Instantiate) has no click listeners: they were added at run time for the original.
    Button(const Button& other)
        : PointerHandler(other), interactable(other.interactable), pressedTint(other.pressedTint) {}
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};

    bool IsInteractable() const;
    bool Handles(EventTriggerType type) const override;
    void OnPointerEvent(EventTriggerType type, PointerEventData& data) override;

protected:
    void OnDisable() override;

private:
    void SetPressed(bool pressed);
};

}  // namespace Engine
