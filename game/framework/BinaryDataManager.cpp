/*
 * Wraps a record's text in a checked envelope and moves it between memory and the data directory.
 * Loading goes through ReadText, which reads the file, decodes the envelope and hands anything
 * unreadable to KeepAside; saving goes through WriteText, which encodes and writes atomically. The
 * two sides share HeldFiles: a path put there after a failed rename is refused by WriteText, so
 * defaults cannot overwrite data that was not kept aside.
 */
#include "game/framework/BinaryDataManager.h"

#include <set>

#include "engine/platform/Crc32.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/platform/Storage.h"

namespace Veko::BinaryData {

namespace {
void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// Lowest byte first, whatever the machine's own order: 0x4F4B4556 goes out as 56 45 4B 4F, which
// reads "VEKO".
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t GetU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t matters where char is signed: a byte such as 0xFF would otherwise widen
    // to all ones and spoil the higher bytes. There is no bounds check here, so callers check the
    // length first.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t GetU16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Files whose unreadable content could not be moved aside: writing over them would lose it.
std::set<std::string>& HeldFiles() {
    static std::set<std::string> held;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Engine::ProcessState::OnReset([] {
            // Clearing comes before the flag is lowered, because calling HeldFiles() with the flag
            // down would register another handler in the middle of the reset.
            HeldFiles().clear();
            registered = false;
        });
    }
    return held;
}
}  // namespace

// Offsets are magic 0, version 4, reserved 6, length 8, checksum 12, text 16; DecodeEnvelope
// relies on the same ones, so the two must change together. The text "{}" gives 18 bytes.
std::string BinaryDataManager::EncodeEnvelope(const StringData& data) {
    std::string out;
    out.reserve(kHeaderSize + data.St.size());
    PutU32(out, kMagic);
    PutU16(out, kFormatVersion);
    PutU16(out, 0);  // reserved
    PutU32(out, static_cast<uint32_t>(data.St.size()));
    PutU32(out, Engine::Crc32(data.St));
    out += data.St;
    return out;
}

// Each check prepares the next: the magic needs four bytes, the other fields need the whole
// header, and the text length must match exactly before the checksum is worth computing. The
// output is written only on success.
BinaryDataManager::EnvelopeError BinaryDataManager::DecodeEnvelope(std::string_view bytes, StringData& out) {
    if (bytes.size() < 4) return EnvelopeError::Truncated;
    if (GetU32(bytes, 0) != kMagic) return EnvelopeError::BadMagic;
    if (bytes.size() < kHeaderSize) return EnvelopeError::Truncated;
    if (GetU16(bytes, 4) != kFormatVersion) return EnvelopeError::UnknownVersion;
    const uint32_t length = GetU32(bytes, 8);
    const size_t available = bytes.size() - kHeaderSize;
    if (available < length) return EnvelopeError::Truncated;
    if (available > length) return EnvelopeError::LengthMismatch;
    std::string_view text = bytes.substr(kHeaderSize);
    if (Engine::Crc32(text) != GetU32(bytes, 12)) return EnvelopeError::BadChecksum;
    out.St.assign(text);
    return EnvelopeError::None;
}

const char* BinaryDataManager::Describe(EnvelopeError error) {
    switch (error) {
        case EnvelopeError::None:
            return "no error";
        case EnvelopeError::Truncated:
            return "truncated";
        case EnvelopeError::BadMagic:
            return "not a data file";
        case EnvelopeError::UnknownVersion:
            return "unknown format version";
        case EnvelopeError::LengthMismatch:
            return "length does not match";
        case EnvelopeError::BadChecksum:
            return "checksum does not match";
    }
    return "unknown";
}

std::string BinaryDataManager::PathFile(const std::string& fileName) {
    auto path = Engine::Storage::ResolveInDataDirectory(fileName);
    return path ? path->string() : std::string();
}

BinaryDataManager::ReadOutcome BinaryDataManager::ReadText(const std::string& fileName, std::string& text) {
    const std::string path = PathFile(fileName);
    // A refused name stops here, so no file is looked for, moved or created.
    if (path.empty()) return ReadOutcome::Refused;
    if (!Engine::Storage::Exists(path)) return ReadOutcome::Missing;
    auto bytes = Engine::Storage::ReadFile(path);
    if (!bytes) {
        KeepAside(fileName, "cannot be read");
        return ReadOutcome::Unreadable;
    }
    StringData data;
    EnvelopeError error = DecodeEnvelope(*bytes, data);
    if (error != EnvelopeError::None) {
        KeepAside(fileName, Describe(error));
        return ReadOutcome::Unreadable;
    }
    text = std::move(data.St);
    return ReadOutcome::Ok;
}

// Also reached from LoadData when the envelope is good but its JSON is not. A successful rename
// frees the path, so the defaults can be written there next.
void BinaryDataManager::KeepAside(const std::string& fileName, const std::string& reason) {
    const std::string path = PathFile(fileName);
    const std::string aside = path + kCorruptSuffix;
    if (Engine::Storage::Rename(path, aside)) {
        Engine::Log::Error(
            Engine::Format("The data file {0} is unreadable ({1}); kept it as {2} and started from "
                           "the defaults",
                           path, reason, aside));
    } else {
        HeldFiles().insert(path);
        Engine::Log::Error(
            Engine::Format("The data file {0} is unreadable ({1}) and could not be kept aside; it "
                           "will not be written this run",
                           path, reason));
    }
}

bool BinaryDataManager::WriteText(const std::string& fileName, const std::string& text) {
    const std::string path = PathFile(fileName);
    if (path.empty()) return false;
    if (HeldFiles().count(path) != 0) {
        Engine::Log::Error(
            Engine::Format("Not saving {0}: it holds data that could not be kept aside", path));
        return false;
    }
    return Engine::Storage::WriteFileAtomic(path, EncodeEnvelope(StringData{text}));
}

}  // namespace Veko::BinaryData
