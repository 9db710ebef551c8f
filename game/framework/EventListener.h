// Listener components: they tie event-bus subscriptions to a component's enable state
// (EvenDisableListener) or lifetime (EventDestroyListener); EventDispatcherExtension adds them.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "game/framework/EventDispatcher.h"

namespace Veko::Observer {

// Keeps each subscription as a key and a function that registers on true and withdraws on false.
// The derived classes decide when the whole list is replayed. Replaying true twice is harmless,
// because the bus replaces an equal callback in place.
class EventListenerBase : public Engine::Component {
public:
    // Each form subscribes at once and manages the subscription from then on. Several subscriptions may
    // share one component; setting an equal one again (same key and callback) replaces it.
    void SetListener(int key, const Callback<>& Action) {
        // The lambda copies the key and callback, since it is run again long after the caller's
        // arguments are gone. The void channel keeps this entry apart from a value-taking one on
        // the same int key.
        Manage({typeid(void), key, Action.Identity()}, [key, Action](bool on) {
            if (on)
                EventDispatcher::Instance()->RegisterListener(key, Action);
            else
                EventDispatcher::Instance()->RemoveListener(key, Action);
        });
    }
    void SetListener(int key, const EventDispatcher::ObjectListener& Action) {
        Manage({typeid(std::any), key, Action.Identity()}, [key, Action](bool on) {
            if (on)
                EventDispatcher::Instance()->RegisterListener(key, Action);
            else
                EventDispatcher::Instance()->RemoveListener(key, Action);
        });
    }
    template <class T>
    void SetListener(const Callback<const T&>& Action) {
        // The int key has no meaning for typed events; 0 marks the record-taking form and 1 the
        // plain one, so the two never compare equal for the same T.
        Manage({typeid(T), 0, Action.Identity()}, [Action](bool on) {
            if (on)
                EventDispatcher::Instance()->RegisterListener<T>(Action);
            else
                EventDispatcher::Instance()->RemoveListener<T>(Action);
        });
    }
    template <class T>
    void SetListener(const Callback<>& Action) {
        Manage({typeid(T), 1, Action.Identity()}, [Action](bool on) {
            if (on)
                EventDispatcher::Instance()->RegisterListener<T>(Action);
            else
                EventDispatcher::Instance()->RemoveListener<T>(Action);
        });
    }

    // Subscribes (true) or withdraws (false) every managed subscription; nothing while there is none.
    void listener(bool subscribe);
    size_t SubscriptionCount() const { return subscriptions_.size(); }

private:
    struct Key {
        std::type_index channel;  // void: the int channel without value; std::any: with value
        int key;
        CallbackIdentity callback;
        bool operator==(const Key&) const = default;
    };
    struct Subscription {
        Key key;
        std::function<void(bool)> apply;
    };
    // For a known key the old function is dropped without being run with false: the key includes
    // the callback's identity, so registering again overwrites the same slot on the bus.
    void Manage(Key key, std::function<void(bool)> apply);

    // Entries are added or replaced but not removed. A callback withdrawn directly at the
    // dispatcher therefore returns with the next listener(true).
    std::vector<Subscription> subscriptions_;
};

}  // namespace Veko::Observer

namespace Veko {

// Subscribed while enabled and active; withdrawn on disable, subscribed again on enable.
class EvenDisableListener : public Observer::EventListenerBase {
protected:
    // Subscribing again appends to the bus's order: if A and B listen to one key, disabling and
    // enabling A's component makes the order B, A.
    void OnEnable() override { listener(true); }
    void OnDisable() override { listener(false); }
};

// Subscribed for the component's lifetime.
class EventDestroyListener : public Observer::EventListenerBase {
protected:
    void Awake() override { listener(true); }
    // Needed because the bus outlives this component: a callback without an owner would otherwise
    // go on being called.
    void OnDestroy() override { listener(false); }
};

// The subscription follows a listener component on the node of `mono`, not `mono` itself.
// Registering needs a non-null `mono`, which is dereferenced to find that node.
class EventDispatcherExtension {
public:
    static void RegisterListener(Engine::Component* mono, int key,
                                 const EventDispatcher::ObjectListener& action, bool untilDisable = true) {
        ListenerOf(mono, untilDisable)->SetListener(key, action);
    }
    static void RegisterListener(Engine::Component* mono, int key, const Callback<>& action,
                                 bool untilDisable = true) {
        ListenerOf(mono, untilDisable)->SetListener(key, action);
    }
    template <class T>
    static void RegisterListener(Engine::Component* mono, const Callback<const T&>& action,
                                 bool untilDisable = true) {
        ListenerOf(mono, untilDisable)->SetListener(action);
    }
    template <class T>
    static void RegisterListener(Engine::Component* mono, const Callback<>& action,
                                 bool untilDisable = true) {
        ListenerOf(mono, untilDisable)->template SetListener<T>(action);
    }

    // The component is ignored, so the event reaches listeners on the whole bus, not just those of
    // one node.
    static void Dispatch(Engine::Component*, int key) { EventDispatcher::Instance()->Dispatch(key); }
    static void Dispatch(Engine::Component*, int key, const std::any& param) {
        EventDispatcher::Instance()->Dispatch(key, param);
    }
    template <class T>
    static void Dispatch(Engine::Component*) {
        EventDispatcher::Instance()->Dispatch<T>();
    }
    template <class T>
    static void Dispatch(Engine::Component*, const T& para) {
        EventDispatcher::Instance()->Dispatch(para);
    }

private:
    // One L per node is shared by all registrations of that mode, so they are withdrawn and
    // restored together.
    template <class L>
    static L* GetOrAddComponent(Engine::Component* mono) {
        Engine::Node* node = mono->GetNode();
        if (L* found = node->GetComponent<L>()) return found;
        return node->AddComponent<L>();
    }
    // A node can carry both kinds. Keep one callback to one mode: both entries would share a
    // single bus slot, and disabling would withdraw it for both.
    static Observer::EventListenerBase* ListenerOf(Engine::Component* mono, bool untilDisable) {
        if (untilDisable) return GetOrAddComponent<EvenDisableListener>(mono);
        return GetOrAddComponent<EventDestroyListener>(mono);
    }
};

}  // namespace Veko
