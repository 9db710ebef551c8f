// The executable as a person runs it to look at a whole visit: headless, from launch into a mini-game,
// played by its script, with the pictures the script names.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A status of -1 means the program didn't start or didn't exit normally.
struct RunResult {
    int status = -1;
    std::string output;
};
// Runs the program through the shell with stderr merged into the output. The arguments aren't
// quoted, so a path with spaces would split.
RunResult Execute(const std::string& args) {
    RunResult run;
    FILE* pipe = popen((std::string(RT_EXECUTABLE) + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
    // Called after reading to the end of the output, so the child isn't cut off while writing.
    const int raw = pclose(pipe);
    // A child ended by a signal has no exit code and is reported as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
// The colour at a pixel of a PNG (0xRRGGBB), or -1.
long PixelOf(const fs::path& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (loaded == nullptr) return -1;
    // RGBA32 fixes the bytes in memory as R, G, B, A, whatever format the file had.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return -1;
    // Rows are pitch bytes apart, which may exceed width * 4. The caller must keep x and y inside
    // the picture.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    // Bytes 0x12, 0x34, 0x56 give 0x123456; a colour is never negative, so -1 stays free for
    // failure.
    const long rgb = p[0] << 16 | p[1] << 8 | p[2];
    SDL_FreeSurface(s);
    return rgb;
}
}  // namespace

TEST(AutoplayRun, PlaysTheDiningWritesTheNamedShotsInOrderAndReturnsToTheMenu) {
    // The process id keeps parallel runs in separate folders.
    const fs::path root = fs::temp_directory_path() / ("rt-autoplay-" + std::to_string(getpid()));
    fs::remove_all(root);
    const RunResult run = Execute("--minigame dining --autoplay --shots " + (root / "shots").string() +
                                  " --seconds 180 --headless --data-dir " + (root / "data").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(root / "shots")) shots.push_back(entry.path().filename());
    // Directory order is unspecified; the two-digit prefixes make name order the shot order.
    std::sort(shots.begin(), shots.end());
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(shots.front(), "01-sink.png");
    // The last number must equal the count: 9 shots end in "09-menu.png", 12 in "12-menu.png".
    EXPECT_EQ(shots.back(), (shots.size() < 10 ? "0" : "") + std::to_string(shots.size()) + "-menu.png");
    // The sink and the menu it went back to: different screens.
    const long open = PixelOf(root / "shots" / shots.front(), 640, 650);
    const long menu = PixelOf(root / "shots" / shots.back(), 640, 650);
    EXPECT_NE(open, -1);
    EXPECT_NE(open, menu);
    std::ifstream events(root / "data" / "analytics.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_NE(text.str().find(R"("mini_game":"eat")"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(R"("result":"win")"), std::string::npos) << text.str();
    // Reached only if no ASSERT failed, so a run stopped by one leaves its folder behind.
    fs::remove_all(root);
}

TEST(AutoplayRun, ABadNameExitsWithStatus2AndTheNames) {
    const RunResult run = Execute("--minigame pool --headless");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("bath, laundry, dining, bedtime"), std::string::npos) << run.output;
}
