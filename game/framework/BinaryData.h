// The records kept in local data files: the game's own (MyData: settings flags and owned stickers) and
// the framework's sample (LocalData). Plain values; the stores in MyLocalData.h own the live copies.
#pragma once

#include <string>
#include <vector>

namespace Veko::BinaryData {

class BinaryData {
public:
    virtual ~BinaryData() = default;
    // Fills a fresh record with its defaults.
    virtual void SetupDefault() = 0;
    // Called on a record just read from a file, to drop values no save of ours could have written.
    virtual void OnLoaded() {}
};

class MyData : public BinaryData {
public:
    bool isSoundOn = true;
    bool isMusicOn = true;
    std::vector<int> listStickerOwner;  // sticker ids in the order they were won

    bool& IsSoundOn() { return isSoundOn; }
    bool& IsMusicOn() { return isMusicOn; }
    std::vector<int>& ListStickerOwner() { return listStickerOwner; }

    void SetupDefault() override;
    // Negative and repeated sticker ids are dropped, with a warning each.
    void OnLoaded() override;

    template <class S, class V>
    static void Fields(S& self, V& visit) {
        visit("isSoundOn", self.isSoundOn);
        visit("isMusicOn", self.isMusicOn);
        visit("listStickerOwner", self.listStickerOwner);
    }
};

class LocalData : public BinaryData {
public:
    bool sampleBool = true;
    int sampleInt = 10;
    std::string sampleString = "test";

    bool& SampleBool() { return sampleBool; }
    int& SampleInt() { return sampleInt; }
    std::string& SampleString() { return sampleString; }

    void SetupDefault() override;

    template <class S, class V>
    static void Fields(S& self, V& visit) {
        visit("sampleBool", self.sampleBool);
        visit("sampleInt", self.sampleInt);
        visit("sampleString", self.sampleString);
    }
};

}  // namespace Veko::BinaryData
