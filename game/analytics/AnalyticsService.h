// The analytics service behind GAManager: where named events with text parameters go. The game's default
// service writes them to a file on the device and sends nothing anywhere; tests record them.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Analytics {

using Parameter = std::pair<std::string, std::string>;  // (name, text value)

enum class DependencyStatus { Available, Unavailable };
const char* ToString(DependencyStatus status);

class Service {
public:
    virtual ~Service() = default;
    // Starts the service's start-up check. `done` may run on a worker thread: it must only record the
    // status (and set flags the main thread polls).
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Appends each event as one JSON line {"time": s, "name": ..., "params": {...in order...}} to a file.
// The check completes on a worker thread, as a real service's would. With `deterministic` (headless
// runs) the call waits for that worker, so the result is in before the next frame on every run.
class JsonLinesService : public Service {
public:
    // The file is kept under `maxBytes`: a line that would take it over moves it to "<file>.1" (replacing
    // the one before) and starts a new one, so the two together stay under twice the cap.
    static constexpr size_t kDefaultMaxBytes = size_t(1) << 20;
    explicit JsonLinesService(std::filesystem::path file, bool deterministic = false,
                              size_t maxBytes = kDefaultMaxBytes);
    ~JsonLinesService() override;  // waits for the check's worker

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override { collecting_ = enabled; }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    void Append(const std::string& line);
    std::filesystem::path file_;
    size_t maxBytes_;
    bool collecting_ = false;
    bool deterministic_;
    std::thread worker_;
};

}  // namespace Analytics
