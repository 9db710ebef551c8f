// Command-line flags of the rude-tobbin executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace App {

struct Options {
    bool headless = false;
    bool help = false;
    bool offline = false;           // report the network as unreachable
    bool timings = false;           // print start-up milestones and the longest early frame
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time (unscaled seconds)
    std::optional<uint64_t> seed;   // seeds the shared random generator
    std::string dataDir;            // overrides the persistent data directory
    std::string scene;              // the scene to start in (empty: the game's first scene)
    std::string screenshot;         // write a PNG of the screen here (empty: none)
    double screenshotAt = 0;        // game seconds (unscaled) before the screenshot is taken
    std::string audioOut;           // write the audio mix to this WAV file instead of the device
    // Scripted taps: (node path from a scene root, game seconds, unscaled), in the order given.
    std::vector<std::pair<std::string, double>> taps;
    std::string minigame;   // open this mini-game from launch ("bath", "laundry", "dining", "bedtime")
    bool autoplay = false;  // play the open mini-game with its registered play script
    std::string shots;      // folder for the numbered pictures a play script takes (empty: none)
    int width = 1280;
    int height = 720;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the flags were understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace App
