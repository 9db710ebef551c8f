// AudioSetting: the audio player's settings asset ("Audio setting"). No behaviour depends on its flags.
#pragma once

#include "engine/resources/Resources.h"

namespace Veko::Audio {

class AudioSetting : public Engine::Asset {
public:
    static constexpr const char* AssetName = "Audio setting";

    bool isStopSoundOnLoadScene = true;
    bool isStopMusicOnLoadScene = true;
    bool IsStopSoundOnLoadScene() const { return isStopSoundOnLoadScene; }
    bool IsStopMusicOnLoadScene() const { return isStopMusicOnLoadScene; }

    // Creates the audio player early.
    static void Preload();
};

}  // namespace Veko::Audio
