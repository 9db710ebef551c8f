// SoundManager: the sound catalogue asset ("SoundManager"). Entry i of each list is the clip for the
// enumeration value i, and each entry is named after its member, so clips are found by value or name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "game/audio/SoundName.h"

using AudioClipPtr = std::shared_ptr<Engine::AudioClip>;

struct SoundInfo {
    std::string SoundName;  // the member this entry is for
    AudioClipPtr soundClip;
};

class SoundManager : public Engine::Asset {
public:
    static constexpr const char* AssetPath = "SoundManager";

    // The catalogue, loaded on first use; nullptr (logged on every access) when the asset is missing.
    static SoundManager* Instance();

    static AudioClipPtr GetSound(SoundName name);
    static AudioClipPtr GetMusic(MusicName name);
    static AudioClipPtr GetVoice(VoiceName name);
    // The first entry named `name`; no clip if none is.
    static AudioClipPtr GetSound(std::string_view name);
    static AudioClipPtr GetMusic(std::string_view name);
    static AudioClipPtr GetVoice(std::string_view name);
    // By the member name of any enumeration value.
    template <class T>
    requires std::is_enum_v<T>
    static AudioClipPtr GetSound(T thisEnum) { return GetSound(EnumMemberName(thisEnum)); }
    template <class T>
    requires std::is_enum_v<T>
    static AudioClipPtr GetMusic(T thisEnum) { return GetMusic(EnumMemberName(thisEnum)); }
    template <class T>
    requires std::is_enum_v<T>
    static AudioClipPtr GetVoice(T thisEnum) { return GetVoice(EnumMemberName(thisEnum)); }

    // A catalogue of one entry per member, each clip loaded by its member's name.
    static std::shared_ptr<SoundManager> FromNames();

    std::vector<SoundInfo> listSoundName;
    std::vector<SoundInfo> listMusicName;
    std::vector<SoundInfo> listVoiceName;
    const std::vector<SoundInfo>& ListSoundName() const { return listSoundName; }
    const std::vector<SoundInfo>& ListMusicName() const { return listMusicName; }
    const std::vector<SoundInfo>& ListVocieName() const { return listVoiceName; }

private:
    static AudioClipPtr ByIndex(const std::vector<SoundInfo> SoundManager::*list, int index,
                                const char* kind);
    static AudioClipPtr ByName(const std::vector<SoundInfo> SoundManager::*list, std::string_view name);
    static inline std::shared_ptr<SoundManager> instance;
};
