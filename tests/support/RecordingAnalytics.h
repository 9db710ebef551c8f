// An analytics service that keeps every event it is given, for tests that check event sequences.
#pragma once

#include <string>
#include <vector>

#include "game/analytics/AnalyticsService.h"

namespace Testing {

struct RecordedEvent {
    std::string name;
    std::vector<Analytics::Parameter> parameters;
};

// Keeps what it is given in call order and filters nothing: events are recorded even while
// collecting is false, so a test must check that flag itself.
class RecordingAnalytics : public Analytics::Service {
public:
    void CheckDependencies(std::function<void(Analytics::DependencyStatus)> done) override {
        ++checks;
        // Answers before returning, with whatever status holds at that moment; a test that wants
        // another answer sets it before the check.
        if (done) done(status);
    }
    void SetCollectionEnabled(bool enabled) override { collecting = enabled; }
    void LogEvent(const std::string& name, const std::vector<Analytics::Parameter>& parameters) override {
        events.push_back({name, parameters});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        properties.emplace_back(name, value);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    // The events called `name`, in order.
    std::vector<const RecordedEvent*> Named(const std::string& name) const {
        // The pointers lead into events, so a later LogEvent can make them invalid when the vector
        // grows. Ask again after more play.
        std::vector<const RecordedEvent*> out;
        for (const auto& e : events) {
            if (e.name == name) out.push_back(&e);
        }
        return out;
    }
    // An event's parameter values, in order.
    static std::vector<std::string> Values(const RecordedEvent& e) {
        // Parameter names are left out, so callers rely on the order in which the event was
        // logged.
        std::vector<std::string> out;
        for (const auto& p : e.parameters) out.push_back(p.second);
        return out;
    }

    Analytics::DependencyStatus status = Analytics::DependencyStatus::Available;
    bool collecting = false;
    int checks = 0;
    std::vector<RecordedEvent> events;
    // A list, not a map: setting one name twice keeps both values.
    std::vector<std::pair<std::string, std::string>> properties;
};

}  // namespace Testing
