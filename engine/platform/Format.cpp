/*
 * Expands numbered placeholders in a single left-to-right pass; inserted text is not rescanned, so
 * an argument containing "{0}" stays literal.
 */
#include "engine/platform/Format.h"

namespace Engine::detail {

std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            // An unclosed brace or an empty "{}" is kept as ordinary text.
            if (close != std::string_view::npos && close > i + 1) {
                size_t index = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // Land on the closing brace; the loop's ++i steps past it.
                    i = close;
                    continue;
                }
            }
        }
        // A rejected placeholder gives up just its '{' here, so "{a{0}" still expands the inner
        // "{0}".
        out += pattern[i];
    }
    return out;
}

}  // namespace Engine::detail
