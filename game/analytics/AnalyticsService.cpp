/*
 * Writes events and user properties as JSON lines, each stamped with the time since start-up,
 * through one shared Append that also rotates the file. Nothing is written until collection is
 * enabled, because collecting_ starts false. The worker thread serves only the dependency check;
 * lines are written on the caller's thread.
 */
#include "game/analytics/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Time.h"
#include "engine/platform/Background.h"
#include "engine/platform/Log.h"

namespace Analytics {

const char* ToString(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "Unavailable";
}

JsonLinesService::JsonLinesService(std::filesystem::path file, bool deterministic, size_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes), deterministic_(deterministic) {}

JsonLinesService::~JsonLinesService() {
    if (worker_.joinable()) worker_.join();
}

void JsonLinesService::CheckDependencies(std::function<void(DependencyStatus)> done) {
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // check is joined before its handle is reused.
    if (worker_.joinable()) worker_.join();
    // A file on the device needs nothing more: the check only has to finish off the main thread.
    worker_ = Engine::StartThread([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
    if (deterministic_ && worker_.joinable()) worker_.join();
}

void JsonLinesService::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!collecting_) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    nlohmann::ordered_json line = {
        {"time", Engine::Time::RealtimeSinceStartup()}, {"name", name}, {"params", params}};
    Append(line.dump());
}

void JsonLinesService::SetUserProperty(const std::string& name, const std::string& value) {
    if (!collecting_) return;
    nlohmann::ordered_json line = {
        {"time", Engine::Time::RealtimeSinceStartup()}, {"property", name}, {"value", value}};
    Append(line.dump());
}

void JsonLinesService::Append(const std::string& line) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file_, ec);
    // The extra 1 is the newline. With a cap of 100 bytes, a 90-byte file takes a 9-byte line
    // (exactly 100), but a 10-byte one (101) rotates it first. A missing file sets ec and an empty
    // one has size 0, so neither is rotated.
    if (!ec && size > 0 && size + line.size() + 1 > maxBytes_) {
        std::filesystem::path previous = file_;
        previous += ".1";
        std::filesystem::rename(file_, previous, ec);
        if (ec) Engine::Log::Error("Analytics: cannot rotate " + file_.string());
    }
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        Engine::Log::Error("Analytics: cannot write " + file_.string());
        return;
    }
    out << line << '\n';
}

}  // namespace Analytics
