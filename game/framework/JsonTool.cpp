/*
 * Lays out, writes, parses and type-checks the JSON text of stored records. Saving goes from a
 * record through Dump to FormatJson; loading goes through ParseObject and then one Reader::Read
 * per field. The Read overloads assign their output only on success, and failures come back as
 * return values rather than exceptions.
 */
#include "game/framework/JsonTool.h"

#include "engine/platform/Storage.h"

namespace Veko::Common {

// Works in one pass without parsing. For example, {"a":[1,2]} puts "a": [ at one indent, 1, and 2
// at two, and the closing brackets at one and zero.
std::string JsonTool::FormatJson(std::string_view str) {
    std::string out;
    out.reserve(str.size() + str.size() / 2);
    int indent = 0;
    bool inString = false;
    size_t backslashes = 0;  // directly before the current character
    auto lineBreak = [&](int level) {
        out += '\n';
        for (int i = 0; i < level; ++i) out += INDENT_STRING;
    };
    for (char ch : str) {
        switch (ch) {
            case '"':
                out += ch;
                // A quote is escaped only after an odd run of backslashes. In "a\\" the closing
                // quote follows two, so it ends the string; in \" it follows one and does not.
                if (backslashes % 2 == 0) inString = !inString;
                break;
            case '{':
            case '[':
                out += ch;
                if (!inString) lineBreak(++indent);
                break;
            case '}':
            case ']':
                // The level drops before the break, so the closer lines up with the line that
                // opened it. A surplus closer makes the level negative, which simply gives no
                // indent.
                if (!inString) lineBreak(--indent);
                out += ch;
                break;
            case ',':
                out += ch;
                if (!inString) lineBreak(indent);
                break;
            case ':':
                out += ch;
                if (!inString) out += ' ';
                break;
            default:
                out += ch;
                break;
        }
        backslashes = ch == '\\' ? backslashes + 1 : 0;
    }
    return out;
}

std::string JsonTool::Dump(const nlohmann::ordered_json& json) {
    // Bytes that are not UTF-8 in a string field are replaced rather than failing the whole save.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonTool::ParseObject(std::string_view st, nlohmann::json& json, std::string* error) {
    // Parsing with exceptions off marks bad text as discarded instead of throwing. The caller's
    // json is overwritten even when this fails.
    json = nlohmann::json::parse(st.begin(), st.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        if (error) *error = "not JSON";
        return false;
    }
    if (!json.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    return true;
}

bool JsonTool::Reader::Read(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool JsonTool::Reader::Read(const nlohmann::json& j, int& out) {
    // Tested before the signed case because is_number_integer also accepts unsigned values, and
    // reading a huge one as int64_t would wrap: 18446744073709551615 would pass as -1. Numbers
    // with a fraction or exponent, even 5.0, match neither case and are refused.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

bool JsonTool::Reader::Read(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool JsonTool::Reader::Read(const nlohmann::json& j, std::vector<int>& out) {
    if (!j.is_array()) return false;
    // Collected aside so that one bad item, as in [1,"2"], leaves out untouched.
    std::vector<int> values;
    values.reserve(j.size());
    for (const auto& item : j) {
        int v = 0;
        if (!Read(item, v)) return false;
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

bool JsonTool::CreateJsonFile(const std::string& path, const std::string& jsonString) {
    auto full = Engine::Storage::ResolveInDataDirectory(path + ".json");
    if (!full) return false;
    // Both branches write the same text to the same file, so existing content is replaced, not
    // kept.
    if (Engine::Storage::Exists(*full)) return SaveJson(path, jsonString);
    return Engine::Storage::WriteFileAtomic(*full, jsonString);
}

bool JsonTool::SaveJson(const std::string& path, const std::string& jsonString) {
    auto full = Engine::Storage::ResolveInDataDirectory(path + ".json");
    return full && Engine::Storage::WriteFileAtomic(*full, jsonString);
}

}  // namespace Veko::Common
