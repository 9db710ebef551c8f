// GAManager: the analytics settings asset ("GA setting") and the one door to the analytics service.
// A missing asset logs one error and leaves an inert manager: the game never stops for analytics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/analytics/AnalyticsService.h"

class GAManager : public Engine::Asset {
public:
    static constexpr const char* AssetName = "GA setting";

    bool debug = true;
    bool sendTracking = true;

    // The settings asset, loaded on first access; an inert manager (sends and writes nothing) when the
    // asset is missing.
    static GAManager* Instance();
    // The service events go to (none: events are dropped). Set by the app, or by tests.
    static void SetService(std::shared_ptr<Analytics::Service> service);
    static Analytics::Service* Service();

    void LogEvent(const std::string& name, const std::vector<Analytics::Parameter>& parameters);
    // One parameter, or a bare event when the parameter's name is empty.
    void LogEvent(const std::string& name, const Analytics::Parameter& parameter = {});
    void SetUserProperties(const std::string& name, const std::string& property);
    void Preload() {}

    bool IsInert() const { return inert_; }

private:
    bool inert_ = false;
};
