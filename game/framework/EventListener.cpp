#include "game/framework/EventListener.h"

namespace Veko::Observer {

void EventListenerBase::listener(bool subscribe) {
    // A subscription may add components or subscriptions; work on a copy.
    std::vector<Subscription> current = subscriptions_;
    for (const Subscription& s : current) s.apply(subscribe);
}

void EventListenerBase::Manage(Key key, std::function<void(bool)> apply) {
    for (Subscription& s : subscriptions_) {
        if (s.key == key) {
            s.apply = std::move(apply);
            s.apply(true);
            return;
        }
    }
    subscriptions_.push_back({key, std::move(apply)});
    subscriptions_.back().apply(true);
}

}  // namespace Veko::Observer
