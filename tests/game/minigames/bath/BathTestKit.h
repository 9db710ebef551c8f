// Small fixtures shared by the bath pieces' tests: a skeleton with named animations of given lengths, a
// canvas on a 1280 x 720 screen, and what the audio player is playing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Audio.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioPlayer.h"
#include "game/toolkit/AnimationSkeletonController.h"

namespace BathTestKit {

// One bone and, per (name, seconds), an animation that lasts that long.
inline std::shared_ptr<Engine::SkeletonData> Skeleton(
    const std::vector<std::pair<std::string, float>>& anims) {
    Content::SkeletonBuilder b("Test");
    b.Bone("root", "", 0, 0);
    for (const auto& [name, seconds] : anims) b.Rotate(name, "root", {{0, 0}, {seconds, 10}});
    return b.Finish();
}

// A node with a world skeleton of `anims` and its controller (not yet set up).
inline Veko::Animation::AnimationSkeletonController* Skeletal(
    Engine::Node* parent, const char* name, const std::vector<std::pair<std::string, float>>& anims) {
    Engine::Node* n = Engine::Node::Create(name, parent);
    n->AddComponent<Engine::WorldSkeleton>()->SetData(Skeleton(anims));
    return n->AddComponent<Veko::Animation::AnimationSkeletonController>();
}

inline Engine::Node* Canvas() {
    Engine::Screen::SetSize(1280, 720);
    Engine::Node* root = Engine::Node::Create("UI");
    root->AddComponent<Engine::CanvasScaler>()->referenceResolution = {2208, 1242};
    root->AddComponent<Engine::Canvas>()->Refresh();
    return root;
}

// A box of `size` canvas units at world `at`, with an image when `image` is set.
inline Engine::Node* Box(Engine::Node* parent, const char* name, Engine::Vec3 at, Engine::Vec2 size,
                         bool image = true) {
    Engine::Node* n = Engine::Node::Create(name, parent);
    Engine::RectTransform::Ensure(n)->SetSizeDelta(size);
    if (image) n->AddComponent<Engine::Image>();
    n->SetPosition(at);
    return n;
}

inline void UseAudio() {
    Content::RegisterAudioAssets();
    Veko::Audio::AudioPlayer::Instance();
}

inline bool Playing(const std::string& clip) {
    auto* player = Veko::Audio::AudioPlayer::Instance();
    for (const auto& a : player->listCurrentSound)
        if (a->NameClip() == clip && a->Source()->IsPlaying()) return true;
    return false;
}

}  // namespace BathTestKit
