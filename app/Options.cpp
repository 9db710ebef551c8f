/*
 * Turns the command-line arguments into an options value or an error message, and builds the help
 * text. The parser walks the arguments once from left to right, and its lambdas fetch a flag's
 * value and convert it with the number parsers, which accept a text only if they consume it whole.
 * The first bad argument ends the walk with the error set, while the options read before it stay
 * filled in, so a caller has to look at the error first. Rules that join several flags are checked
 * after the walk, which leaves the flags free to come in any order.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "content/MiniGames.h"

namespace App {

namespace {
// Succeeds only when the whole text is one number that fits T: "12x" stops at the x and fails, as
// do an empty text, a leading space or plus sign, and a minus sign when T is unsigned. After "12x"
// `out` already holds 12, so use it only when this returns true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}
// Both bounds are themselves allowed, and each side is held to them separately: 16x8192 passes,
// 15x720 does not.
constexpr int kMinSize = 16, kMaxSize = 8192;  // pixels
// A finite, non-negative decimal number ("2", "0.5", "1e2"); not "inf", "nan" or hexadecimal.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::general);
    // from_chars reads "inf" and "nan" as valid numbers, hence the isfinite test; "0x10" reads as
    // 0 and stops at the x, so the end test refuses it.
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}
}  // namespace

// Apart from the mini-game names, the text is written by hand, so a flag added or changed in
// ParseOptions has to be changed here too.
std::string Usage() {
    return "usage: rude-tobbin [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR] "
           "[--scene NAME] [--screenshot PATH] [--screenshot-at S] [--audio-out FILE] [--offline] [--tap "
           "NODE@S] [--minigame NAME] [--autoplay] [--shots DIR] [--size WxH] [--timings] [--help]\n"
           "  --headless       run without a window or audio device, as fast as the CPU allows\n"
           "  --frames N       stop after N frames\n"
           "  --seconds S      stop after S seconds of game time\n"
           "  --seed N         seed the random generator (a seed replays a run)\n"
           "  --data-dir DIR   keep saved data in DIR instead of the user's data directory\n"
           "  --scene NAME     start in the named scene: \"First\" (the game from launch, the default; it "
           "leads to \"Loading\" and \"SampleScene\", which cannot be started on their own), \"gallery\" "
           "(every widget), \"characters\", \"sounds\" (every sound), \"drag\", \"bedtime-bedroom\" (the "
           "bedtime's bedroom on its own)\n"
           "  --screenshot PATH  write a PNG of the screen to PATH (headless runs stop after it)\n"
           "  --screenshot-at S  take the screenshot after S seconds of game time (default 0)\n"
           "  --audio-out FILE write the audio mix to FILE (WAV, 44100 Hz stereo) instead of the speakers\n"
           "  --offline        behave as if no network were reachable\n"
           "  --tap NODE@S     tap the node at path NODE (\"Screens/Intro/PlayButton\") after S seconds; "
           "repeatable\n"
           "  --minigame NAME  go through the intro and the menu and open a mini-game: " +
           Content::MiniGameNames() +
           "\n"
           "  --autoplay       play the open mini-game with its play script (needs --minigame)\n"
           "  --shots DIR      write a numbered PNG into DIR at each step the play script names\n"
           "  --size WxH       the screen's size in pixels (default 1280x720)\n"
           "  --timings        print start-up milestones, our share before the first frame, and the\n"
           "                   longest frame of the first 5 seconds (in a window, where its time went)\n"
           "  --help           show this text\n";
}

// `args` must leave out the program's name, which would be refused as an unknown flag. A repeated
// flag overwrites its earlier value, except --tap, which adds to a list. --help does not end the
// walk, so a bad argument after it still gives an error.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Needed because the time alone cannot tell "--screenshot-at 0" from a flag that was not
    // given.
    bool screenshotAtGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves `i` onto the value, so the loop's own step then passes it. The next argument is
        // taken as it stands, even one that looks like a flag: "--scene --offline" asks for a
        // scene named "--offline".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                result.error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Reads the flag's value into `out` with `parse`; on failure sets the error naming `expected`.
        auto number = [&](auto& out, auto parse, const char* expected) -> bool {
            std::string v;
            // The error is already set here, so it must not be overwritten with the one about the
            // format.
            if (!value(v)) return false;
            if (!parse(v, out)) {
                result.error = flag + " needs " + expected + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        // ParseNumber is a template and cannot be passed by its bare name; this lambda picks T
        // from the variable being filled.
        auto wholeNumber = [](const std::string& v, auto& out) { return ParseNumber(v, out); };
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--frames") {
            uint64_t n = 0;
            if (!number(n, wholeNumber, "a whole number of frames")) return result;
            o.frames = static_cast<int64_t>(n);
        } else if (flag == "--seconds") {
            double s = 0;
            if (!number(s, ParseSeconds, "a number of seconds")) return result;
            o.seconds = s;
        } else if (flag == "--seed") {
            uint64_t n = 0;
            if (!number(n, wholeNumber, "a whole number")) return result;
            // 0 is a seed like any other; only an unset seed makes the run draw one from the
            // system.
            o.seed = n;
        } else if (flag == "--data-dir") {
            if (!value(o.dataDir)) return result;
        } else if (flag == "--scene") {
            if (!value(o.scene)) return result;
        } else if (flag == "--screenshot") {
            if (!value(o.screenshot)) return result;
        } else if (flag == "--screenshot-at") {
            double s = 0;
            if (!number(s, ParseSeconds, "a number of seconds")) return result;
            o.screenshotAt = s;
            screenshotAtGiven = true;
        } else if (flag == "--offline") {
            o.offline = true;
        } else if (flag == "--timings") {
            o.timings = true;
        } else if (flag == "--tap") {
            std::string v;
            if (!value(v)) return result;
            const size_t at = v.rfind('@');
            double s = 0;
            if (at == std::string::npos || at == 0 || !ParseSeconds(v.substr(at + 1), s)) {
                result.error = flag + " needs NODE@SECONDS, not '" + v + "'";
                return result;
            }
            // Taps keep the order of the command line and are played in that order, each waiting
            // for those before it: after "A@5", a tap "B@2" comes at 5 seconds, not at 2.
            o.taps.emplace_back(v.substr(0, at), s);
        } else if (flag == "--size") {
            std::string v;
            if (!value(v)) return result;
            // Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails
            // because "720x2" is not a whole number.
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < kMinSize || h < kMinSize || w > kMaxSize ||
                h > kMaxSize) {
                result.error = flag + " needs WIDTHxHEIGHT in pixels, not '" + v + "'";
                return result;
            }
            o.width = w;
            o.height = h;
        } else if (flag == "--minigame") {
            if (!value(o.minigame)) return result;
            // Run dereferences the result of this same lookup without testing it, so an unknown
            // name has to be stopped here.
            if (!Content::MiniGameByName(o.minigame)) {
                result.error =
                    "--minigame needs one of " + Content::MiniGameNames() + ", not '" + o.minigame + "'";
                return result;
            }
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--shots") {
            if (!value(o.shots)) return result;
        } else if (flag == "--audio-out") {
            if (!value(o.audioOut)) return result;
        } else {
            result.error = "unknown flag '" + flag + "'";
            return result;
        }
    }
    // Only the first broken rule is reported. The last two together make --shots depend on
    // --minigame as well: "--shots out --autoplay" is refused for the missing --minigame.
    if (!o.screenshot.empty() && o.frames && *o.frames == 0) {
        result.error = "--screenshot needs at least one frame (--frames 0 draws none)";
    } else if (screenshotAtGiven && o.screenshot.empty()) {
        result.error = "--screenshot-at needs --screenshot";
    } else if (o.autoplay && o.minigame.empty()) {
        result.error = "--autoplay needs --minigame";
    } else if (!o.shots.empty() && !o.autoplay) {
        result.error = "--shots needs --autoplay";
    }
    return result;
}

}  // namespace App
