// The one logging facade: every log line goes to the platform log (SDL_Log) and to the registered sinks.
// Tests add a sink to read what was logged; nothing here is shown to the player.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text);     // level Log
    static void Warning(std::string_view text);  // level Warning
    static void Error(std::string_view text);    // level Error
    static void Write(LogLevel level, std::string_view text);

    // Adds a sink that sees every line; returns a token for RemoveSink.
    static uint64_t AddSink(Sink sink);
    static void RemoveSink(uint64_t token);

    // Whether lines also reach the platform log (on by default; tests turn it off to keep output short).
    static void SetEcho(bool echo);
    static bool Echo();
};

const char* ToString(LogLevel level);

}  // namespace Engine
