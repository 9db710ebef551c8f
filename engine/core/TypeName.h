// Compile-time names of C++ types, for log messages that name a class ("Veko::Common::DDOL", "DDOL").
#pragma once

#include <string>
#include <string_view>

namespace Engine {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ");
    if (start == std::string_view::npos) return "?";
    start += 4;
    size_t end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}
}  // namespace detail

// The qualified name, as written in code: "Veko::Common::DDOL".
template <class T>
std::string FullTypeName() {
    return std::string(detail::RawTypeName<T>());
}

// The name without namespaces or enclosing classes: "DDOL".
template <class T>
std::string ShortTypeName() {
    std::string_view full = detail::RawTypeName<T>();
    // Template arguments may hold "::" too; look only before the first '<'.
    size_t lt = full.find('<');
    std::string_view head = full.substr(0, lt);
    size_t colon = head.rfind("::");
    return std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
}

}  // namespace Engine
