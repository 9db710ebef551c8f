// The sticker file's save path under injected faults: each system call of a save (open, each write, the
// file's flush, close, rename, the directory's flush) fails in turn with ENOSPC and EIO, or the save is
// stopped right after it as a killed process would be. After every case the file loads with every sticker
// of the last completed save, a failed save says so (never "Save data"), and the next save succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/platform/ProcessState.h"
#include "engine/platform/Storage.h"
#include "engine/resources/Resources.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "tests/support/TestWorld.h"

using Engine::Storage;
using Veko::BinaryData::BinaryDataManager;
using Veko::BinaryData::MyData;
using Veko::BinaryData::MyLocalData;
using Call = Storage::WriteStep;
using Act = Storage::WriteFault::Act;

namespace {
// In WriteStep order.
const char* Name(Call s) {
    static const char* const names[] = {"open", "write", "fsync", "close", "rename", "directory fsync"};
    return names[static_cast<int>(s)];
}

class SaveFaultsTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        Engine::Resources::Register(MyLocalData::fileNameSO, [] { return std::make_shared<MyLocalData>(); });
    }
    std::vector<int>& Owned() { return MyLocalData::Instance()->LocalData().ListStickerOwner(); }
    // What a restarted game reads from the disk.
    static std::vector<int> OnDisk() {
        return BinaryDataManager::LoadData<MyData>("data.veko").listStickerOwner;
    }
    // Saves with `fault` at the `at`-th system call (counting from 0); the calls the save made.
    std::vector<Call> SaveWith(size_t at, Storage::WriteFault fault, bool& saved) {
        std::vector<Call> steps;
        Storage::SetWriteFaultHook([&](Call s) {
            steps.push_back(s);
            return steps.size() - 1 == at ? fault : Storage::WriteFault{};
        });
        saved = MyLocalData::Instance()->SaveLocalData();
        Storage::SetWriteFaultHook(nullptr);
        return steps;
    }
};
}  // namespace

TEST_F(SaveFaultsTest, EverySystemCallOfASaveFailedOrStoppedInTurnLosesNoCompletedSave) {
    // A catalogue's worth of stickers makes the record long enough for the short-write case to matter.
    for (int id = 0; id < 30; ++id) Owned().push_back(id);
    bool saved = false;
    const std::vector<Call> calls = SaveWith(SIZE_MAX, {}, saved);
    ASSERT_TRUE(saved);
    for (Call s : {Call::Open, Call::Write, Call::FileSync, Call::Close, Call::Rename, Call::DirectorySync})
        EXPECT_NE(std::find(calls.begin(), calls.end(), s), calls.end()) << Name(s);
    std::vector<int> completed = Owned();

    struct Case {
        const char* name;
        Storage::WriteFault fault;
        bool fails;  // reported as a failed save (a stopped one is a killed process: nobody hears back)
    };
    const Case cases[] = {
        {"ENOSPC", {Act::Fail, ENOSPC}, true},
        {"EIO", {Act::Fail, EIO}, true},
        {"stopped after", {Act::StopAfter, 0}, false},
        {"short", {Act::Short, 0}, false},
    };
    int next = 100;
    for (size_t at = 0; at < calls.size(); ++at) {
        for (const Case& c : cases) {
            if (c.fault.act == Act::Short && calls[at] != Call::Write) continue;
            SCOPED_TRACE(std::string(c.name) + " at " + Name(calls[at]) + " (call " + std::to_string(at) +
                         ")");
            Owned().push_back(next++);
            log.Clear();
            SaveWith(at, c.fault, saved);
            if (c.fault.act == Act::Short) {
                EXPECT_TRUE(saved);  // the rest of the bytes follow in the next write
            } else {
                EXPECT_FALSE(saved);
            }
            if (c.fails) {
                EXPECT_EQ(log.Count("Save data"), 0);
                EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Local data could not be saved"), 1);
            }
            // The file on the disk holds every sticker of the last completed save.
            const std::vector<int> disk = OnDisk();
            for (int id : completed) EXPECT_NE(std::find(disk.begin(), disk.end(), id), disk.end()) << id;
            EXPECT_FALSE(std::filesystem::exists(DataDir() / "data.veko.corrupt"));
            // And the next save succeeds and holds everything.
            log.Clear();
            ASSERT_TRUE(MyLocalData::Instance()->SaveLocalData());
            EXPECT_EQ(log.Count(Engine::LogLevel::Log, "Save data"), 1);
            EXPECT_EQ(OnDisk(), Owned());
            completed = Owned();
        }
    }
}
