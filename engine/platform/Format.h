// Text formatting with numbered placeholders ("{0} of {1}"), the form the game's log messages use.
// Owns nothing; header only.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace detail {
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Replaces {0}, {1}, ... in `pattern` with the arguments' text; bools read "True"/"False".
// A placeholder without an argument is left as written.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

}  // namespace Engine
