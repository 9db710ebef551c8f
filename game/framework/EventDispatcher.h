// EventDispatcher: the process-wide event bus. An int-keyed channel carrying any value, and a typed
// channel keyed by the event record's type (IEventParams). Lives for the run; subscriptions persist
// across scene loads until removed, except that those bound to a destroyed object are never called.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/TypeName.h"
#include "game/framework/EventObserver.h"
#include "game/framework/Singleton.h"

namespace Veko {

// The marker base of event records.
struct IEventParams {
    virtual ~IEventParams() = default;
};

// The game's typed events (the bedtime bathroom).
struct EventKey : IEventParams {
    // Empty records: the type itself is both the key and the whole message.
    struct Sleep_FinishFaceClean : IEventParams {};
    struct Sleep_FinishTeethCleanFirst : IEventParams {};
    struct Sleep_FinishTeethCleanEnd : IEventParams {};
};

}  // namespace Veko

namespace Veko::Observer {

// A listener that takes the value must cast it to the exact type dispatched: after Dispatch(3, 5)
// the any holds an int, so std::any_cast to a float value throws.
class IntEventObserver : public EventObserver<int, std::any> {
public:
    void SetLogPrefix(const std::string& prefix) { LogPrefix = prefix; }
};

class StringEventObserver : public EventObserver<std::string, std::any> {
public:
    void SetLogPrefix(const std::string& prefix) { LogPrefix = prefix; }
};

// Keyed by the record type T. A T listener of a dispatch without a record receives a default T.
class ParamsEventObserver : public EventObserver<std::type_index, const IEventParams*> {
public:
    // The wrapper fits the callback to the table's pointer signature. The callback's own identity
    // is passed alongside, since replacement and removal compare it, and its owner too, so that a
    // listener whose object has died is skipped.
    template <class T>
    void RegisterListener(const Callback<const T&>& eventCallback) {
        Prefix<T>();
        AddByHashCode(
            typeid(T), eventCallback.Identity(),
            [eventCallback](const IEventParams* const& record) {
                if (record != nullptr) {
                    // The downcast holds because the key is typeid(T): a record stored under it
                    // was handed to Dispatch as a T.
                    eventCallback(static_cast<const T&>(*record));
                } else if constexpr (std::is_default_constructible_v<T>) {
                    // Reached by a dispatch without a record; each listener gets its own temporary
                    // T. When T has no default constructor, this branch is compiled out and the
                    // listener is not called.
                    eventCallback(T{});
                }
            },
            eventCallback.Owner());
    }
    template <class T>
    void RegisterListener(const Callback<>& eventCallback) {
        Prefix<T>();
        AddByHashCode(
            typeid(T), eventCallback.Identity(),
            [eventCallback](const IEventParams* const&) { eventCallback(); }, eventCallback.Owner());
    }
    template <class T>
    void RemoveListener(const Callback<const T&>& eventCallback) {
        Prefix<T>();
        RemoveByHashCode(typeid(T), eventCallback.Identity());
    }
    template <class T>
    void RemoveListener(const Callback<>& eventCallback) {
        Prefix<T>();
        RemoveByHashCode(typeid(T), eventCallback.Identity());
    }
    template <class T>
    void RemoveListener() {
        Prefix<T>();
        // Qualified because the templates of this class hide the base overloads of the same name.
        EventObserver::RemoveListener(typeid(T));
    }
    template <class T>
    void Dispatch() {
        Prefix<T>();
        EventObserver::Dispatch(typeid(T), nullptr);
    }
    // The key is the static type of the argument: a derived record passed through a reference to
    // its base reaches the base's listeners only. Listeners run before this returns, so the record
    // need not outlive the call.
    template <class T>
    void Dispatch(const T& param) {
        static_assert(std::is_base_of_v<IEventParams, T>, "event records derive from IEventParams");
        Prefix<T>();
        EventObserver::Dispatch(typeid(T), &param);
    }
    template <class T>
    size_t ListenerCount() const {
        return EventObserver::ListenerCount(typeid(T));
    }

private:
    template <class T>
    void Prefix() {
        LogPrefix = Engine::ShortTypeName<T>();
    }
};

}  // namespace Veko::Observer

namespace Veko {

// The int overloads take their key at run time, the templates take theirs as a type. The two
// tables are separate, so a dispatch or removal on one leaves the other alone.
class EventDispatcher : public Singleton<EventDispatcher> {
public:
    using ObjectListener = Callback<const std::any&>;

    // ---- int channel
    void Dispatch(int key, const std::any& value = {});
    void RegisterListener(int key, const ObjectListener& eventCallback);
    void RegisterListener(int key, const Callback<>& eventCallback);
    void RemoveListener(int key, const ObjectListener& eventCallback);
    void RemoveListener(int key, const Callback<>& eventCallback);
    void RemoveListener(int key);

    // ---- typed channel
    template <class T>
    void Dispatch() {
        ParamsEventObserver()->template Dispatch<T>();
    }
    // Dispatch(7) picks the int overload, but an enum argument deduces T here and fails the
    // static_assert on the record base; cast enum keys to int.
    template <class T>
    void Dispatch(const T& eventParams) {
        ParamsEventObserver()->Dispatch(eventParams);
    }
    template <class T>
    void RegisterListener(const Callback<const T&>& eventCallback) {
        ParamsEventObserver()->RegisterListener(eventCallback);
    }
    // The callback's type does not mention T, so the caller has to name it.
    template <class T>
    void RegisterListener(const Callback<>& eventCallback) {
        ParamsEventObserver()->template RegisterListener<T>(eventCallback);
    }
    template <class T>
    void RemoveListener(const Callback<const T&>& eventCallback) {
        ParamsEventObserver()->RemoveListener(eventCallback);
    }
    template <class T>
    void RemoveListener(const Callback<>& eventCallback) {
        ParamsEventObserver()->template RemoveListener<T>(eventCallback);
    }
    template <class T>
    void RemoveListener() {
        ParamsEventObserver()->template RemoveListener<T>();
    }

    // Empties the typed channel; int-keyed subscriptions stay.
    void RemoveAllListener();

    Observer::IntEventObserver* IntEventObserver();
    Observer::ParamsEventObserver* ParamsEventObserver();

private:
    Observer::IntEventObserver* IntChannel(int key);

    std::unique_ptr<Observer::IntEventObserver> intEventObserver;
    std::unique_ptr<Observer::ParamsEventObserver> paramsEventObserver;
};

}  // namespace Veko
