/*
 * Keeps three lists of named clips, for sounds, music and voices, and finds a clip by enumeration
 * value or by member name. The public getters choose a list through a pointer to member and leave
 * the work to ByIndex or ByName, which both fetch the catalogue from Instance and return no clip
 * when it is missing. FromNames builds a catalogue from the enumerations and hands it to the
 * caller without storing it in instance.
 */
#include "game/audio/SoundManager.h"

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProcessState.h"

namespace {
// Entries follow the order of EnumNames<T>::names, and ByIndex relies on that: an entry's position
// must equal its member's numeric value.
template <class T>
std::vector<SoundInfo> Entries(Engine::ClipKind kind) {
    std::vector<SoundInfo> entries;
    for (std::string_view member : EnumNames<T>::names) {
        std::string name(member);
        entries.push_back({name, Engine::AudioClip::LoadInBackground(name, kind)});
    }
    return entries;
}
}  // namespace

SoundManager* SoundManager::Instance() {
    if (!instance) {
        instance = Engine::Resources::Load<SoundManager>(AssetPath);
        if (!instance) {
            Engine::Log::Error(
                "The sound catalogue asset \"SoundManager\" is missing: create it (one entry per SoundName, "
                "VoiceName and MusicName member)");
            return nullptr;
        }
        // Reached only after a successful load; a failed one leaves instance empty, so the next
        // call tries again.
        Engine::ProcessState::OnReset([] { instance.reset(); });
    }
    return instance.get();
}

std::shared_ptr<SoundManager> SoundManager::FromNames() {
    auto catalogue = std::make_shared<SoundManager>();
    catalogue->name = AssetPath;
    // The worker loads in the order asked: the tunes first, since the intro starts the home tune as
    // the loading ends and a clip still queued then is read on the main thread, stalling that frame.
    catalogue->listMusicName = Entries<MusicName>(Engine::ClipKind::Music);
    catalogue->listSoundName = Entries<SoundName>(Engine::ClipKind::Sound);
    catalogue->listVoiceName = Entries<VoiceName>(Engine::ClipKind::Voice);
    return catalogue;
}

AudioClipPtr SoundManager::ByIndex(const std::vector<SoundInfo> SoundManager::*list, int index,
                                   const char* kind) {
    SoundManager* catalogue = Instance();
    if (catalogue == nullptr) return nullptr;
    const std::vector<SoundInfo>& entries = catalogue->*list;
    // With 3 entries the valid indexes are 0 to 2; 3 or -1 is logged and gives no clip.
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        Engine::Log::Error(Engine::Format("The sound catalogue has no {0} entry {1}", kind, index));
        return nullptr;
    }
    return entries[static_cast<size_t>(index)].soundClip;
}

AudioClipPtr SoundManager::ByName(const std::vector<SoundInfo> SoundManager::*list, std::string_view name) {
    SoundManager* catalogue = Instance();
    if (catalogue == nullptr) return nullptr;
    for (const SoundInfo& entry : catalogue->*list) {
        if (entry.SoundName == name) return entry.soundClip;
    }
    // A name that matches nothing gives no clip without an error line, unlike an index out of
    // range.
    return nullptr;
}

AudioClipPtr SoundManager::GetSound(SoundName name) {
    return ByIndex(&SoundManager::listSoundName, static_cast<int>(name), "sound");
}
AudioClipPtr SoundManager::GetMusic(MusicName name) {
    return ByIndex(&SoundManager::listMusicName, static_cast<int>(name), "music");
}
AudioClipPtr SoundManager::GetVoice(VoiceName name) {
    return ByIndex(&SoundManager::listVoiceName, static_cast<int>(name), "voice");
}
AudioClipPtr SoundManager::GetSound(std::string_view name) {
    return ByName(&SoundManager::listSoundName, name);
}
AudioClipPtr SoundManager::GetMusic(std::string_view name) {
    return ByName(&SoundManager::listMusicName, name);
}
AudioClipPtr SoundManager::GetVoice(std::string_view name) {
    return ByName(&SoundManager::listVoiceName, name);
}
