/*
 * Turns a logged text into one LogLine, echoes it through SDL while echo is on, then hands it to
 * the sinks in the order they were added. The level helpers go through Write, and the sinks, the
 * token counter and the echo flag sit in one static object.
 */
#include "engine/platform/Log.h"

#include <SDL2/SDL_log.h>

#include <vector>

namespace Engine {

namespace {
struct SinkEntry {
    uint64_t token;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    uint64_t nextToken = 1;
    bool echo = true;
};
// Built on first use, so a line logged during another source file's static initialisation still
// finds it constructed.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Log:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    LogLine line{level, std::string(text)};
    if (state.echo) {
        const int category = SDL_LOG_CATEGORY_APPLICATION;
        switch (level) {
            case LogLevel::Log:
                // The text goes in as an argument to "%s", so percent signs inside it are printed
                // and not read as format codes.
                SDL_LogInfo(category, "%s", line.text.c_str());
                break;
            case LogLevel::Warning:
                SDL_LogWarn(category, "%s", line.text.c_str());
                break;
            case LogLevel::Error:
                SDL_LogError(category, "%s", line.text.c_str());
                break;
        }
    }
    // A sink may add or remove sinks; iterate over a copy.
    std::vector<SinkEntry> sinks = state.sinks;
    // A sink removed during this loop still gets the current line, and one added during it starts
    // with the next.
    for (const SinkEntry& entry : sinks) entry.sink(line);
}

uint64_t Log::AddSink(Sink sink) {
    LogState& state = State();
    // Tokens count up and are not handed out again after a removal, so removing the same token
    // twice does nothing the second time.
    uint64_t token = state.nextToken++;
    state.sinks.push_back({token, std::move(sink)});
    return token;
}

void Log::RemoveSink(uint64_t token) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [token](const SinkEntry& e) { return e.token == token; });
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}
bool Log::Echo() {
    return State().echo;
}

}  // namespace Engine
