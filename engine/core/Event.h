// Event<Args...>: a multicast callback list. Invoke runs over a snapshot, so a listener may add or remove
// listeners (itself included) while the event is raised; a listener removed during the call is skipped.
// Listeners bound to an owner are dropped once the owner is destroyed, so a long-lived event never calls
// into a dead component.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

// The callback types of the game: Action<> takes nothing, Action<T> takes one value.
template <class... Args>
using Action = std::function<void(Args...)>;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    uint64_t Add(Fn fn) { return AddEntry(std::move(fn), nullptr); }
    // The listener lives as long as `owner`.
    uint64_t Add(const Object* owner, Fn fn) {
        return AddEntry(std::move(fn), owner ? owner->Block() : nullptr);
    }
    // As Add(owner, fn), but called before the listeners already there.
    uint64_t AddFirst(const Object* owner, Fn fn) {
        const uint64_t id = AddEntry(std::move(fn), owner ? owner->Block() : nullptr);
        std::rotate(entries_.begin(), entries_.end() - 1, entries_.end());
        return id;
    }
    // Removes every listener bound to `owner`.
    void RemoveOwnedBy(const Object* owner) {
        if (owner == nullptr) return;
        const auto block = owner->Block();
        for (auto& e : entries_) {
            if (e->bound && e->owner == block) e->removed = true;
        }
        Compact();
    }
    void Remove(uint64_t id) {
        for (auto& e : entries_) {
            if (e->id == id) e->removed = true;
        }
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : entries_) n += e->Live() ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->Live()) e->fn(args...);
        }
        Compact();
    }

private:
    struct Entry {
        uint64_t id;
        Fn fn;
        std::shared_ptr<ObjectBlock> owner;
        bool bound;
        bool removed = false;
        bool Live() const { return !removed && fn && (!bound || (owner && owner->object != nullptr)); }
    };
    uint64_t AddEntry(Fn fn, std::shared_ptr<ObjectBlock> owner) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        e->bound = owner != nullptr;
        e->owner = std::move(owner);
        entries_.push_back(e);
        return e->id;
    }
    void Compact() {
        std::erase_if(entries_, [](const auto& e) { return !e->Live(); });
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace Engine
