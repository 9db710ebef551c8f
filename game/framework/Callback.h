// Callback<Args...>: a callable with an identity, so that a listener can be registered again (replacing
// itself) and removed with an equal callback. Two callbacks are equal when they call the same member
// function on the same object, or the same free function; an anonymous callable (Make) gets a fresh
// identity that its copies share. A callback on an Engine::Object is not called once the object is
// destroyed: a long-lived bus must never call into a dead component.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace Veko {

struct CallbackIdentity {
    const void* target = nullptr;              // the object, for a member function
    std::array<unsigned char, 32> function{};  // the bytes of the function or member-function pointer
    const std::type_info* type = nullptr;      // the pointer's type (two classes may share bytes)
    uint64_t token = 0;                        // anonymous callables

    bool operator==(const CallbackIdentity& o) const {
        return target == o.target && function == o.function && token == o.token &&
               (type == o.type || (type != nullptr && o.type != nullptr && *type == *o.type));
    }
};

namespace detail {
uint64_t NextCallbackToken();
}

template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(void (*fn)(Args...)) : fn_(fn) {  // NOLINT: a free function is its own identity
        SetFunction(fn);
    }
    template <class C>
    Callback(C* object, void (C::*method)(Args...)) {
        fn_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
        SetFunction(method);
        SetTarget(object);
    }
    template <class C>
    Callback(const C* object, void (C::*method)(Args...) const) {
        fn_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
        SetFunction(method);
        SetTarget(object);
    }
    // A lambda or other callable: a new identity; keep this Callback (or a copy) to remove it later.
    static Callback Make(std::function<void(Args...)> fn) {
        Callback c;
        c.fn_ = std::move(fn);
        c.id_.token = detail::NextCallbackToken();
        return c;
    }

    // Calls the target unless it is empty or its object has been destroyed.
    void operator()(Args... args) const {
        if (fn_ && Alive()) fn_(std::forward<Args>(args)...);
    }
    bool Alive() const { return owner_ == nullptr || owner_->object != nullptr; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const CallbackIdentity& Identity() const { return id_; }
    const std::shared_ptr<Engine::ObjectBlock>& Owner() const { return owner_; }
    bool operator==(const Callback& other) const { return id_ == other.id_; }

private:
    template <class P>
    void SetFunction(P pointer) {
        static_assert(sizeof(P) <= sizeof(CallbackIdentity::function), "function pointer too large");
        std::memcpy(id_.function.data(), &pointer, sizeof(P));
        id_.type = &typeid(P);
    }
    template <class C>
    void SetTarget(const C* object) {
        id_.target = static_cast<const void*>(object);
        if constexpr (std::is_base_of_v<Engine::Object, C>) {
            if (object != nullptr) owner_ = static_cast<const Engine::Object*>(object)->Block();
        }
    }

    std::function<void(Args...)> fn_;
    CallbackIdentity id_;
    std::shared_ptr<Engine::ObjectBlock> owner_;  // null: not tied to an object's lifetime
};

// Bind(this, &Phase::OnFaceClean): the callback type follows from the member function.
template <class C, class... Args>
Callback<Args...> Bind(C* object, void (C::*method)(Args...)) {
    return Callback<Args...>(object, method);
}

// `action`, cut once `owner` is destroyed: for handing a callback to a longer-lived object (the audio
// player's onDone, a delayed call) without it ever calling into a dead component.
template <class... Args>
std::function<void(Args...)> BindToLifetime(const Engine::Object* owner,
                                            std::function<void(Args...)> action) {
    if (owner == nullptr || !action) return action;
    return [block = owner->Block(), action = std::move(action)](Args... args) {
        if (block->object != nullptr) action(std::forward<Args>(args)...);
    };
}
inline std::function<void()> BindToLifetime(const Engine::Object* owner, std::function<void()> action) {
    return BindToLifetime<>(owner, std::move(action));
}

// `action`, for callers that reach one end by several ways (a tween's end and a timer behind it): its
// copies share one turn, so whichever is called first runs it and the rest do nothing.
inline std::function<void()> Once(std::function<void()> action) {
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    return [pending] {
        std::function<void()> run = std::move(*pending);
        *pending = nullptr;
        if (run) run();
    };
}

}  // namespace Veko
