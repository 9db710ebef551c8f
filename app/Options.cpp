#include "app/Options.h"

#include <charconv>
#include <cstdlib>

namespace App {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && out >= 0;
}
}  // namespace

std::string Usage() {
    return "usage: rude-tobbin [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR] "
           "[--scene NAME] [--audio-out FILE] [--offline] [--help]\n"
           "  --headless       run without a window or audio device, as fast as the CPU allows\n"
           "  --frames N       stop after N frames\n"
           "  --seconds S      stop after S seconds of game time\n"
           "  --seed N         seed the random generator (a seed replays a run)\n"
           "  --data-dir DIR   keep saved data in DIR instead of the user's data directory\n"
           "  --scene NAME     start in the named scene (\"sounds\" plays every sound in turn)\n"
           "  --audio-out FILE write the audio mix to FILE (WAV, 44100 Hz stereo) instead of the speakers\n"
           "  --offline        behave as if no network were reachable\n"
           "  --help           show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                result.error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--frames") {
            int64_t n = 0;
            if (!value(v)) return result;
            if (!ParseNumber(v, n) || n < 0) {
                result.error = "--frames needs a whole number of frames, not '" + v + "'";
                return result;
            }
            o.frames = n;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!value(v)) return result;
            if (!ParseSeconds(v, s)) {
                result.error = "--seconds needs a number of seconds, not '" + v + "'";
                return result;
            }
            o.seconds = s;
        } else if (flag == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return result;
            if (!ParseNumber(v, n)) {
                result.error = "--seed needs a whole number, not '" + v + "'";
                return result;
            }
            o.seed = n;
        } else if (flag == "--data-dir") {
            if (!value(o.dataDir)) return result;
        } else if (flag == "--scene") {
            if (!value(o.scene)) return result;
        } else if (flag == "--offline") {
            o.offline = true;
        } else if (flag == "--audio-out") {
            if (!value(o.audioOut)) return result;
        } else {
            result.error = "unknown flag '" + flag + "'";
            return result;
        }
    }
    return result;
}

}  // namespace App
