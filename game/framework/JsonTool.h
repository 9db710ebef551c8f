// JsonTool: records to JSON text and back, and the indenting formatter the data file's text uses.
// A record lists its stored fields, in declaration order, in a static Fields(self, visit) that calls
// visit(name, self.field) for each; fields may be bool, int, std::string or std::vector<int>. Stateless.
#pragma once

#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Veko::Common {

class JsonTool {
public:
    static constexpr const char* INDENT_STRING = "    ";

    // The record's fields as compact JSON, then through FormatJson.
    template <class T>
    static std::string SerializeObject(const T& obj);
    // Reads `st` into `out`: members missing from the text keep `out`'s values. Text that is not JSON,
    // not an object, or holds a member of the wrong type fails (false, with the reason in `error`),
    // and `out` is then left unchanged.
    template <class T>
    static bool DeserializeObject(std::string_view st, T& out, std::string* error = nullptr);
    template <class T>
    static std::optional<T> DeserializeObject(std::string_view st, std::string* error = nullptr) {
        T record;
        if (!DeserializeObject(st, record, error)) return std::nullopt;
        return record;
    }

    // Breaks lines after { [ , and before } ], indents by INDENT_STRING per level and puts a space after
    // ':', all outside strings only. Whitespace already in `str` is copied unchanged.
    static std::string FormatJson(std::string_view str);

    // The text file "<data directory>/<path>.json"; paths outside the data directory are refused.
    static bool CreateJsonFile(const std::string& path, const std::string& jsonString);
    static bool SaveJson(const std::string& path, const std::string& jsonString);

private:
    struct Writer {
        nlohmann::ordered_json& json;
        template <class V>
        void operator()(const char* name, const V& value) {
            json[name] = value;
        }
    };
    struct Reader {
        const nlohmann::json& json;
        std::string error;
        bool Read(const nlohmann::json& j, bool& out);
        bool Read(const nlohmann::json& j, int& out);
        bool Read(const nlohmann::json& j, std::string& out);
        bool Read(const nlohmann::json& j, std::vector<int>& out);
        template <class V>
        void operator()(const char* name, V& value) {
            if (!error.empty()) return;
            auto it = json.find(name);
            if (it == json.end()) return;
            if (!Read(*it, value)) error = std::string("member \"") + name + "\" has the wrong type";
        }
    };
    static std::string Dump(const nlohmann::ordered_json& json);
    static bool ParseObject(std::string_view st, nlohmann::json& json, std::string* error);
};

template <class T>
std::string JsonTool::SerializeObject(const T& obj) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    Writer writer{json};
    T::Fields(obj, writer);
    return FormatJson(Dump(json));
}

template <class T>
bool JsonTool::DeserializeObject(std::string_view st, T& out, std::string* error) {
    nlohmann::json json;
    if (!ParseObject(st, json, error)) return false;
    T copy = out;
    Reader reader{json, {}};
    T::Fields(copy, reader);
    if (!reader.error.empty()) {
        if (error) *error = reader.error;
        return false;
    }
    out = std::move(copy);
    return true;
}

}  // namespace Veko::Common
