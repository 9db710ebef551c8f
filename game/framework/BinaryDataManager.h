// BinaryDataManager: a record as a file in the persistent data directory. The record's JSON text
// (JsonTool) travels in a binary envelope that lets a damaged file be told from a good one; the byte
// layout is in docs/data-file.md. Saves are atomic; an unreadable file is kept aside, never lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/framework/BinaryData.h"
#include "game/framework/JsonTool.h"

namespace Veko::BinaryData {

class BinaryDataManager {
public:
    // The envelope's one member: the record's JSON text.
    struct StringData {
        std::string St;
    };

    static constexpr uint32_t kMagic = 0x4F4B4556;  // the bytes "VEKO"
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr size_t kHeaderSize = 16;
    static constexpr const char* kCorruptSuffix = ".corrupt";

    enum class EnvelopeError { None, Truncated, BadMagic, UnknownVersion, LengthMismatch, BadChecksum };

    static std::string EncodeEnvelope(const StringData& data);
    static EnvelopeError DecodeEnvelope(std::string_view bytes, StringData& out);
    static const char* Describe(EnvelopeError error);

    // The full path of `fileName` in the data directory; empty if the name is refused (".." or absolute).
    static std::string PathFile(const std::string& fileName);

    // The record stored in `fileName`. A missing file is created holding the defaults. An unreadable one
    // (bad envelope, not JSON, wrong types) is moved to "<file>.corrupt", replacing an older one, an
    // error is logged, and the defaults are used and written.
    template <class T>
    static T LoadData(const std::string& fileName);
    // Writes the record atomically; false (logged) when it could not be written.
    template <class T>
    static bool SaveData(const T& data, const std::string& fileName);

private:
    enum class ReadOutcome { Ok, Missing, Unreadable, Refused };
    static ReadOutcome ReadText(const std::string& fileName, std::string& text);
    // Keeps an unreadable file as "<file>.corrupt". If it cannot be kept, the file is marked held and
    // is not written over for the rest of the run.
    static void KeepAside(const std::string& fileName, const std::string& reason);
    static bool WriteText(const std::string& fileName, const std::string& text);

    template <class T>
    static T SetupDefaultData(const std::string& fileName);
};

template <class T>
T BinaryDataManager::SetupDefaultData(const std::string& fileName) {
    T record;
    record.SetupDefault();
    WriteText(fileName, Common::JsonTool::SerializeObject(record));
    return record;
}

template <class T>
T BinaryDataManager::LoadData(const std::string& fileName) {
    std::string text;
    switch (ReadText(fileName, text)) {
        case ReadOutcome::Missing:
            return SetupDefaultData<T>(fileName);
        case ReadOutcome::Refused: {
            T record;
            record.SetupDefault();
            return record;
        }
        case ReadOutcome::Unreadable:
            return SetupDefaultData<T>(fileName);
        case ReadOutcome::Ok:
            break;
    }
    T record;
    std::string error;
    if (!Common::JsonTool::DeserializeObject(text, record, &error)) {
        KeepAside(fileName, error);
        return SetupDefaultData<T>(fileName);
    }
    record.OnLoaded();
    return record;
}

template <class T>
bool BinaryDataManager::SaveData(const T& data, const std::string& fileName) {
    return WriteText(fileName, Common::JsonTool::SerializeObject(data));
}

}  // namespace Veko::BinaryData
