// What the flow tests of a mini-game visit watch from outside: each sound or voice line as it starts,
// the markers of a controller as they change, whether the curtain or the sticker overlay shows. Header
// only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "game/audio/AudioPlayer.h"
#include "game/shell/SpashScreen.h"

namespace Testing {

// Notes, once per frame, each sound that starts (by clip name) and each new value of `marker`.
class SoundLog : public Engine::Component {
public:
    std::vector<std::string>* sounds = nullptr;
    std::vector<std::string>* markers = nullptr;
    std::function<std::string()> marker;

protected:
    void Update() override {
        if (markers != nullptr && marker) {
            const std::string m = marker();
            if (markers->empty() || markers->back() != m) markers->push_back(m);
        }
        auto* player = Veko::Audio::AudioPlayer::Instance();
        if (player == nullptr || sounds == nullptr) return;
        std::map<const void*, std::string> now;
        for (const auto& a : player->listCurrentSound) {
            if (!a || !a->Source() || !a->Source()->IsPlaying()) continue;
            now[a.get()] = a->NameClip();
            auto it = playing_.find(a.get());
            if (it == playing_.end() || it->second != a->NameClip()) sounds->push_back(a->NameClip());
        }
        playing_ = std::move(now);
    }

private:
    std::map<const void*, std::string> playing_;
};

// Whether a theme of the curtain is up.
inline bool CurtainShown() {
    for (const auto& t : SpashScreen::Instance()->listTheme) {
        if (t && t->GetNode()->ActiveSelf()) return true;
    }
    return false;
}

// Whether `wanted` appears in `seen` in this order (other entries between).
inline bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const auto& s : seen) {
        if (at < wanted.size() && s == wanted[at]) ++at;
    }
    return at == wanted.size();
}

}  // namespace Testing
