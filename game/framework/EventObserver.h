// EventObserver<K, V>: a keyed publish/subscribe table. Each key holds its listeners in registration
// order, one per callback identity (registering an equal callback again replaces it in place).
// Dispatch survives listeners that register or remove listeners, of its key or any other, while it
// runs: removal only marks a slot, and the slots are compacted once the outermost dispatch of that
// key returns; listeners added during a dispatch are first called by the next one.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/framework/Callback.h"

namespace Veko::Observer {

template <class K, class V>
class EventObserver {
public:
    using Listener = Callback<const V&>;  // Action<V>
    using Notice = Callback<>;            // Action, which ignores the value

    virtual ~EventObserver() = default;

    void RegisterListener(const K& key, const Listener& eventCallback) {
        AddByHashCode(
            key, eventCallback.Identity(), [eventCallback](const V& v) { eventCallback(v); },
            eventCallback.Owner());
    }
    void RegisterListener(const K& key, const Notice& eventCallback) {
        AddByHashCode(
            key, eventCallback.Identity(), [eventCallback](const V&) { eventCallback(); },
            eventCallback.Owner());
    }
    void RemoveListener(const K& key, const Listener& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity());
    }
    void RemoveListener(const K& key, const Notice& eventCallback) {
        RemoveByHashCode(key, eventCallback.Identity());
    }
    void RemoveListener(const K& key) { RemoveByKey(key); }
    void RemoveAllListener() {
        for (auto& entry : observerDictionary) entry.second->MarkAllRemoved();
        observerDictionary.clear();
    }

    void Dispatch(const K& key, const V& obj = V{}) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end()) return;
        std::shared_ptr<Table> table = it->second;  // survives RemoveListener(key) from a listener
        DispatchGuard guard{*table};
        const size_t count = table->slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (!table->slots[i].Live()) continue;
            std::shared_ptr<Action> action = table->slots[i].action;  // survives its own replacement
            (*action)(obj);
        }
    }

    // Listeners now registered under `key` (removed and dead ones excluded).
    size_t ListenerCount(const K& key) const {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end()) return 0;
        size_t n = 0;
        for (const Slot& s : it->second->slots) n += s.Live() ? 1 : 0;
        return n;
    }
    bool HasKey(const K& key) const { return observerDictionary.count(key) != 0; }

    std::string LogPrefix;

protected:
    using Action = std::function<void(const V&)>;

    void AddByHashCode(const K& key, const CallbackIdentity& hashCode, Action action,
                       std::shared_ptr<Engine::ObjectBlock> owner = nullptr) {
        std::shared_ptr<Table>& table = observerDictionary[key];
        if (!table) table = std::make_shared<Table>();
        for (Slot& s : table->slots) {
            if (!s.removed && s.code == hashCode) {
                s.action = std::make_shared<Action>(std::move(action));
                s.owner = std::move(owner);
                return;
            }
        }
        table->slots.push_back(
            Slot{hashCode, std::make_shared<Action>(std::move(action)), std::move(owner), false});
    }
    void RemoveByHashCode(const K& key, const CallbackIdentity& hashCode) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end()) return;
        for (Slot& s : it->second->slots) {
            if (!s.removed && s.code == hashCode) s.removed = true;
        }
        it->second->CompactIfIdle();
    }
    // Debug lines are not written; the prefix is used up.
    void DebugLog(const std::string& msg) {
        (void)msg;
        LogPrefix.clear();
    }

private:
    struct Slot {
        CallbackIdentity code;
        std::shared_ptr<Action> action;
        std::shared_ptr<Engine::ObjectBlock> owner;  // null: unbound
        bool removed = false;
        bool Live() const { return !removed && (owner == nullptr || owner->object != nullptr); }
    };
    struct Table {
        std::vector<Slot> slots;
        int dispatching = 0;
        void MarkAllRemoved() {
            for (Slot& s : slots) s.removed = true;
            CompactIfIdle();
        }
        void CompactIfIdle() {
            if (dispatching == 0) std::erase_if(slots, [](const Slot& s) { return !s.Live(); });
        }
    };
    struct DispatchGuard {
        Table& table;
        explicit DispatchGuard(Table& t) : table(t) { ++table.dispatching; }
        ~DispatchGuard() {
            --table.dispatching;
            table.CompactIfIdle();
        }
        DispatchGuard(const DispatchGuard&) = delete;
        DispatchGuard& operator=(const DispatchGuard&) = delete;
    };

    void RemoveByKey(const K& key) {
        auto it = observerDictionary.find(key);
        if (it == observerDictionary.end()) return;
        it->second->MarkAllRemoved();
        observerDictionary.erase(it);
        DebugLog("UnRegister All of Key: " + LogPrefix);
    }

    std::unordered_map<K, std::shared_ptr<Table>> observerDictionary;
};

}  // namespace Veko::Observer
