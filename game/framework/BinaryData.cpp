/*
 * Gives the saved records their default values and tidies the sticker list after a load.
 */
#include "game/framework/BinaryData.h"

#include <unordered_set>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Veko::BinaryData {

void MyData::SetupDefault() {
    isSoundOn = true;
    isMusicOn = true;
    listStickerOwner.clear();
}

// Keeps the first of each id and the order of the rest: {3, -1, 3, 5} becomes {3, 5} with two
// warnings. An insert that reports false means the id was seen before.
void MyData::OnLoaded() {
    std::unordered_set<int> seen;
    std::vector<int> kept;
    kept.reserve(listStickerOwner.size());
    for (int id : listStickerOwner) {
        if (id < 0) {
            Engine::Log::Warning(
                Engine::Format("Dropped the negative sticker id {0} from the data file", id));
        } else if (!seen.insert(id).second) {
            Engine::Log::Warning(
                Engine::Format("Dropped the repeated sticker id {0} from the data file", id));
        } else {
            kept.push_back(id);
        }
    }
    listStickerOwner = std::move(kept);
}

void LocalData::SetupDefault() {
    sampleBool = true;
    sampleInt = 10;
    sampleString = "test";
}

}  // namespace Veko::BinaryData
