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

class RecordingAnalytics : public Analytics::Service {
public:
    void CheckDependencies(std::function<void(Analytics::DependencyStatus)> done) override {
        ++checks;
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

    Analytics::DependencyStatus status = Analytics::DependencyStatus::Available;
    bool collecting = false;
    int checks = 0;
    std::vector<RecordedEvent> events;
    std::vector<std::pair<std::string, std::string>> properties;
};

}  // namespace Testing
