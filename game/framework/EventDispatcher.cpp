/*
 * Backs the event bus with two observer tables, one keyed by int and one by record type, each
 * built when first asked for. The int-keyed calls all pass through IntChannel, which readies the
 * table and its log prefix before the table does the work.
 */
#include "game/framework/EventDispatcher.h"

#include <atomic>

namespace Veko {

namespace detail {
uint64_t NextCallbackToken() {
    // Atomic, so concurrent callers get different tokens; the first is 1, the next 2.
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace detail

Observer::IntEventObserver* EventDispatcher::IntEventObserver() {
    if (!intEventObserver) intEventObserver = std::make_unique<Observer::IntEventObserver>();
    return intEventObserver.get();
}

Observer::ParamsEventObserver* EventDispatcher::ParamsEventObserver() {
    if (!paramsEventObserver) paramsEventObserver = std::make_unique<Observer::ParamsEventObserver>();
    return paramsEventObserver.get();
}

Observer::IntEventObserver* EventDispatcher::IntChannel(int key) {
    Observer::IntEventObserver* observer = IntEventObserver();
    observer->SetLogPrefix(std::to_string(key));
    return observer;
}

void EventDispatcher::Dispatch(int key, const std::any& value) {
    IntChannel(key)->Dispatch(key, value);
}
void EventDispatcher::RegisterListener(int key, const ObjectListener& eventCallback) {
    IntChannel(key)->RegisterListener(key, eventCallback);
}
void EventDispatcher::RegisterListener(int key, const Callback<>& eventCallback) {
    IntChannel(key)->RegisterListener(key, eventCallback);
}
void EventDispatcher::RemoveListener(int key, const ObjectListener& eventCallback) {
    IntChannel(key)->RemoveListener(key, eventCallback);
}
void EventDispatcher::RemoveListener(int key, const Callback<>& eventCallback) {
    IntChannel(key)->RemoveListener(key, eventCallback);
}
void EventDispatcher::RemoveListener(int key) {
    IntChannel(key)->RemoveListener(key);
}

void EventDispatcher::RemoveAllListener() {
    // Tests the pointer instead of calling the accessor, so clearing does not create a table.
    // Running dispatches skip the listeners removed here.
    if (paramsEventObserver) paramsEventObserver->RemoveAllListener();
}

}  // namespace Veko
