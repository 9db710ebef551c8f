/*
 * Follows saved data through its layers: a record becomes JSON text, the text is wrapped in an
 * envelope, and the envelope is written to data.veko, from which a store object loads it again.
 * The JSON tests work on strings alone, while the fixture's tests use real files in the test's
 * data directory and read the captured log. Store tests register the asset before asking for the
 * instance. A restart is imitated by dropping the state in memory and leaving the disk as it is.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/ProcessState.h"
#include "engine/resources/Resources.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/FileLib.h"
#include "game/framework/JsonTool.h"
#include "game/framework/MyLocalData.h"
#include "tests/support/TestWorld.h"

using Veko::BinaryData::BinaryDataManager;
using Veko::BinaryData::LocalData;
using Veko::BinaryData::MyData;
using Veko::BinaryData::MyLocalData;
using Veko::Common::FileLib;
using Veko::Common::JsonTool;

namespace {

std::string ReadBytes(const std::filesystem::path& p) {
    // Binary mode keeps bytes such as 13 and 10 as they are. A file that cannot be opened reads as
    // an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
// Wraps any text, even broken JSON, so a test can get past the envelope checks and fail at the
// JSON stage.
std::string Envelope(const std::string& text) {
    return BinaryDataManager::EncodeEnvelope({text});
}

MyData WithStickers(std::vector<int> ids) {
    MyData d;
    // Defaults come first so that the sound and music flags are set; only the list is then
    // replaced.
    d.SetupDefault();
    d.listStickerOwner = std::move(ids);
    return d;
}

class PersistenceTest : public Testing::TestWorld {
protected:
    std::filesystem::path DataFile() const { return DataDir() / "data.veko"; }
    static void RegisterStore() {
        // Has to run before the first Instance() call of a test, which otherwise finds no asset
        // and returns null.
        Engine::Resources::Register(MyLocalData::fileNameSO, [] { return std::make_shared<MyLocalData>(); });
    }
    // What a restart does to the store: the process-wide instance and the loaded asset are gone.
    static void Restart() {
        // Both have to go: a surviving instance or asset would hand back the list from memory, and
        // the test would prove nothing about the file.
        Engine::ProcessState::ResetAll();
        Engine::Resources::Clear();
        RegisterStore();
    }
};

}  // namespace

TEST(JsonTool, TheDataFileTextForStickersTwoAndFiveIsExact) {
    // Pins the text byte for byte: member order, four-space indent, one list element per line and
    // no newline at the end.
    EXPECT_EQ(JsonTool::SerializeObject(WithStickers({2, 5})),
              "{\n"
              "    \"isSoundOn\": true,\n"
              "    \"isMusicOn\": true,\n"
              "    \"listStickerOwner\": [\n"
              "        2,\n"
              "        5\n"
              "    ]\n"
              "}");
}

TEST(JsonTool, FormatJsonLeavesStringContentAndExistingWhitespaceAlone) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The formatter adds line breaks and spaces without removing any: the space in the seventh
    // input stays behind the four of the indent, giving five, and an empty list still gets an
    // indented blank line. In the sixth, two backslashes pair up and the third escapes the quote,
    // so the comma is still inside the string.
    const Case cases[] = {
        {R"({"a":"x,y"})", "{\n    \"a\": \"x,y\"\n}"},
        {R"({"a":"k:v"})", "{\n    \"a\": \"k:v\"\n}"},
        {R"({"a":"{[]}"})", "{\n    \"a\": \"{[]}\"\n}"},
        {R"({"a":"x\"y"})", "{\n    \"a\": \"x\\\"y\"\n}"},
        // Two backslashes escape each other: the quote after them closes the string.
        {R"({"a":"x\\","b":1})", "{\n    \"a\": \"x\\\\\",\n    \"b\": 1\n}"},
        {R"({"a":"x\\\",y"})", "{\n    \"a\": \"x\\\\\\\",y\"\n}"},
        {"{ \"a\":1}", "{\n     \"a\": 1\n}"},
        {"[]", "[\n    \n]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonTool::FormatJson(c.in), c.out) << c.in;
}

TEST(JsonTool, ReadingKeepsMissingMembersAndRejectsWrongTypes) {
    LocalData d;
    // Differs from the default of 10, so a member that was kept can be told from one that was
    // reset. The unknown member "other" is ignored.
    d.sampleInt = 3;
    ASSERT_TRUE(JsonTool::DeserializeObject(R"({"sampleString":"hi","other":[1]})", d));
    EXPECT_EQ(d.sampleString, "hi");
    EXPECT_EQ(d.sampleInt, 3);

    // Numbers are neither converted nor rounded: 3.5 is refused, and 4294967296 is 2 to the power
    // 32, too large for a 32-bit int. The last three are a list instead of an object, a text cut
    // short and no JSON at all.
    const char* bad[] = {R"({"sampleInt":"3"})",
                         R"({"sampleInt":3.5})",
                         R"({"sampleInt":4294967296})",
                         R"({"sampleBool":1})",
                         R"([1,2])",
                         R"({"sampleInt":)",
                         R"(nope)"};
    for (const char* text : bad) {
        LocalData before;
        std::string error;
        EXPECT_FALSE(JsonTool::DeserializeObject(text, before, &error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(before.sampleInt, 10) << "a failed read leaves the record unchanged: " << text;
    }
    std::string error;
    MyData m;
    EXPECT_FALSE(JsonTool::DeserializeObject(R"({"listStickerOwner":[1,"2"]})", m, &error));
    // One bad element fails the whole list, and the message names the member it belongs to.
    EXPECT_NE(error.find("listStickerOwner"), std::string::npos);
}

TEST_F(PersistenceTest, TheFirstRunCreatesTheFileWithTheDefaults) {
    ASSERT_FALSE(std::filesystem::exists(DataFile()));
    // Loading has a side effect here: with no file present it writes one holding the defaults.
    MyData d = BinaryDataManager::LoadData<MyData>("data.veko");
    EXPECT_TRUE(d.isSoundOn);
    EXPECT_TRUE(d.isMusicOn);
    EXPECT_TRUE(d.listStickerOwner.empty());
    BinaryDataManager::StringData stored;
    ASSERT_EQ(BinaryDataManager::DecodeEnvelope(ReadBytes(DataFile()), stored),
              BinaryDataManager::EnvelopeError::None);
    EXPECT_EQ(stored.St, JsonTool::SerializeObject(d));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "data.veko.tmp"));
}

TEST_F(PersistenceTest, AStickerSurvivesARestart) {
    RegisterStore();
    MyLocalData* store = MyLocalData::Instance();
    ASSERT_NE(store, nullptr);
    store->LocalData().ListStickerOwner().push_back(7);
    EXPECT_TRUE(store->SaveLocalData());
    EXPECT_EQ(log.Count(Engine::LogLevel::Log, "Save data"), 1);
    // If 8 turned up after the restart, the list would have come from memory and not from the
    // file.
    store->LocalData().ListStickerOwner().push_back(8);  // never saved

    Restart();
    MyLocalData* again = MyLocalData::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->LocalData().listStickerOwner, std::vector<int>{7});
}

TEST_F(PersistenceTest, GoingToTheBackgroundAndQuittingSaveButComingBackOnlyLogs) {
    RegisterStore();
    MyLocalData::Instance()->LocalData().listStickerOwner = {1};
    // False means coming back to the foreground, which logs but does not save, so sticker 1 is not
    // on the disk yet.
    world().SetPaused(false);
    EXPECT_EQ(log.Count("local data False"), 1);
    EXPECT_EQ(log.Count("Save data"), 0);
    EXPECT_TRUE(BinaryDataManager::LoadData<MyData>("data.veko").listStickerOwner.empty());

    world().SetPaused(true);
    EXPECT_EQ(log.Count("local data True"), 1);
    EXPECT_EQ(BinaryDataManager::LoadData<MyData>("data.veko").listStickerOwner, std::vector<int>{1});

    MyLocalData::Instance()->LocalData().listStickerOwner = {1, 4};
    world().Quit();
    // The log is not cleared in between: one line comes from the pause and one from quitting.
    EXPECT_EQ(log.Count("Save data"), 2);
    EXPECT_EQ(BinaryDataManager::LoadData<MyData>("data.veko").listStickerOwner, (std::vector<int>{1, 4}));
}

TEST_F(PersistenceTest, TheSampleStoreKeepsItsRecordInTheSameKindOfFile) {
    Engine::Resources::Register(Veko::BinaryData::DataManagerSample::fileNameSO,
                                [] { return std::make_shared<Veko::BinaryData::DataManagerSample>(); });
    auto* store = Veko::BinaryData::DataManagerSample::Instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->dataFileName, "data.veko");
    EXPECT_EQ(store->LocalData().sampleString, "test");
    // Holds quotes, a comma, braces and a colon, which the JSON formatter must leave alone inside
    // a string.
    store->LocalData().sampleString = "a \"quoted\", {braced}: text";
    store->LocalData().sampleInt = -3;
    ASSERT_TRUE(store->SaveLocalData());
    LocalData back = BinaryDataManager::LoadData<LocalData>("data.veko");
    EXPECT_EQ(back.sampleString, "a \"quoted\", {braced}: text");
    EXPECT_EQ(back.sampleInt, -3);
    // Both stores use the same asset path, so asking for the other type finds an asset of the
    // wrong kind and gives null.
    EXPECT_EQ(MyLocalData::Instance(), nullptr) << "the asset at \"Data manager\" is the sample store here";
}

TEST_F(PersistenceTest, AMissingStoreAssetIsLoggedAndGivesNoStore) {
    EXPECT_EQ(MyLocalData::Instance(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "\"Data manager\" is missing"), 1);
}

TEST_F(PersistenceTest, EveryKindOfBadFileIsKeptAsideAndTheDefaultsAreUsed) {
    const std::string good = Envelope(JsonTool::SerializeObject(WithStickers({3})));
    std::string badCrc = good;
    // Flips a single bit of the last byte, the smallest damage the checksum has to notice.
    badCrc.back() ^= 0x01;
    std::string badVersion = good;
    // Byte 4 carries the version, and 9 is one the reader does not know.
    badVersion[4] = 9;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first seven fail at the envelope. The last three have a valid envelope and fail in the
    // JSON, where one wrong member discards the whole record, including the valid sticker 1.
    const Case cases[] = {
        {"empty", ""},
        {"bad magic", "PK\x03\x04 not ours at all"},
        {"short header", good.substr(0, 10)},
        {"truncated text", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"wrong checksum", badCrc},
        {"unknown version", badVersion},
        {"not JSON", Envelope("{\"isSoundOn\": tru")},
        {"not an object", Envelope("[1, 2]")},
        {"wrong types", Envelope(R"({"isSoundOn":"yes","listStickerOwner":[1]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(DataFile(), c.bytes);
        // Cleared for every case so that the counts below belong to this one alone.
        log.Clear();
        MyData d = BinaryDataManager::LoadData<MyData>("data.veko");
        EXPECT_TRUE(d.listStickerOwner.empty());
        EXPECT_TRUE(d.isSoundOn);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "data.veko.corrupt"), 1);
        // Each round leaves its own bad file, so this also checks that the copy from the round
        // before is replaced.
        EXPECT_EQ(ReadBytes(DataDir() / "data.veko.corrupt"), c.bytes) << "the newest bad file is kept";
        // The file is usable again: the next load reads the defaults without complaint.
        log.Clear();
        EXPECT_TRUE(BinaryDataManager::LoadData<MyData>("data.veko").listStickerOwner.empty());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
    }
}

TEST_F(PersistenceTest, NegativeAndRepeatedStickerIdsAreDroppedWithAWarning) {
    WriteBytes(DataFile(), Envelope(R"({"listStickerOwner":[4,-1,2,4,0]})"));
    MyData d = BinaryDataManager::LoadData<MyData>("data.veko");
    // The first 4 stays and the second goes, -1 is dropped, and 0 is a valid id. The remaining
    // order is kept.
    EXPECT_EQ(d.listStickerOwner, (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "negative sticker id -1"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "repeated sticker id 4"), 1);
    // Bad ids are repaired in the record; the file does not count as corrupt.
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "data.veko.corrupt"));
}

TEST_F(PersistenceTest, ShortPathsStayInsideTheDataDirectory) {
    // A path that climbs out directly, one that climbs out after entering a folder, an absolute
    // one and an empty one.
    for (const char* refused : {"../outside.bin", "a/../../b.bin", "/tmp/abs.bin", ""}) {
        log.Clear();
        EXPECT_EQ(FileLib::ConvertShortPathToFullPath(refused), "") << refused;
        EXPECT_FALSE(FileLib::SaveFileOnDisk(refused, {1, 2}));
        EXPECT_FALSE(FileLib::LoadFileOnDisk(refused));
        // The conversion, the save and the load each log their own refusal.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Refused a path"), 3) << refused;
    }
    EXPECT_FALSE(std::filesystem::exists(DataDir().parent_path() / "outside.bin"));
    // A refused path still yields a usable record, with an empty list.
    EXPECT_EQ(BinaryDataManager::LoadData<MyData>("../data.veko").listStickerOwner.size(), 0u);

    // A zero would end a C string, and 10 and 13 are what text mode may translate, so these bytes
    // show that data passes through unchanged.
    const std::vector<uint8_t> bytes{0, 255, 10, 13};
    ASSERT_TRUE(FileLib::SaveFileOnDisk("videos/clip.bin", bytes));
    EXPECT_EQ(FileLib::ConvertShortPathToFullPath("videos/clip.bin"),
              (DataDir() / "videos/clip.bin").string());
    EXPECT_EQ(FileLib::LoadFileOnDisk("videos/clip.bin"), bytes);
    EXPECT_FALSE(FileLib::LoadFileOnDisk("videos/none.bin"));

    EXPECT_TRUE(JsonTool::CreateJsonFile("settings", "{}"));
    EXPECT_TRUE(JsonTool::CreateJsonFile("settings", "{\"a\":1}"));
    // The .json ending is added to the name, the second call replaces the first text, and the text
    // is stored without formatting.
    EXPECT_EQ(ReadBytes(DataDir() / "settings.json"), "{\"a\":1}");
    EXPECT_FALSE(JsonTool::SaveJson("../settings", "{}"));
}
