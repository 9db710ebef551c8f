/*
 * Checks one byte string against the rules for saved data and returns the first failure as text,
 * or an empty string. The bytes are tried as an envelope, whose payload is checked if it decodes;
 * if nothing failed, the raw bytes are then checked as text too. Each text is read as a record,
 * which must survive a second write and read, and is also put through the JSON formatter, which
 * may alter layout alone.
 */
#include "tests/fuzz/DataFileCheck.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "game/framework/BinaryData.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/JsonTool.h"

namespace FuzzChecks {

namespace {
using Veko::BinaryData::BinaryDataManager;
using Veko::BinaryData::LocalData;
using Veko::BinaryData::MyData;
using Veko::Common::JsonTool;

std::string WithoutLayout(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != ' ' && c != '\n') out += c;
    }
    return out;
}

// A record that reads back must write and read back to the same values.
std::string CheckRoundTrip(const MyData& d) {
    std::string bytes = BinaryDataManager::EncodeEnvelope({JsonTool::SerializeObject(d)});
    BinaryDataManager::StringData back;
    if (BinaryDataManager::DecodeEnvelope(bytes, back) != BinaryDataManager::EnvelopeError::None) {
        return "an envelope we wrote does not decode";
    }
    auto again = JsonTool::DeserializeObject<MyData>(back.St);
    if (!again) return "a record we wrote does not read back";
    if (again->isSoundOn != d.isSoundOn || again->isMusicOn != d.isMusicOn ||
        again->listStickerOwner != d.listStickerOwner) {
        return "a record changed on the way through the file";
    }
    return {};
}

// Text that does not parse as MyData is no failure; it skips the record checks and still goes
// through LocalData and FormatJson.
std::string CheckText(std::string_view text) {
    if (auto d = JsonTool::DeserializeObject<MyData>(text)) {
        d->OnLoaded();
        for (int id : d->listStickerOwner) {
            if (id < 0) return "a negative sticker id survived loading";
        }
        if (auto failure = CheckRoundTrip(*d); !failure.empty()) return failure;
    }
    (void)JsonTool::DeserializeObject<LocalData>(text);

    // FormatJson only adds line breaks and spaces; on valid JSON it keeps the value.
    const std::string formatted = JsonTool::FormatJson(text);
    if (WithoutLayout(formatted) != WithoutLayout(text)) return "FormatJson changed more than layout";
    // The last argument turns exceptions off, so invalid JSON gives a discarded value and skips
    // this check. Comparing values catches a space lost inside a string, which WithoutLayout would
    // hide on both sides.
    auto before = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!before.is_discarded()) {
        auto after = nlohmann::json::parse(formatted, nullptr, false);
        if (after.is_discarded() || after != before) return "FormatJson changed the value of valid JSON";
    }
    return {};
}
}  // namespace

std::string CheckDataFileInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BinaryDataManager::StringData stored;
    if (BinaryDataManager::DecodeEnvelope(bytes, stored) == BinaryDataManager::EnvelopeError::None) {
        if (auto failure = CheckText(stored.St); !failure.empty()) return failure;
    }
    return CheckText(bytes);
}

}  // namespace FuzzChecks
