// FlipBookImage: shows the picture a FrameAnimationPlayer on the same node is at, on that node's image
// (the foam bubbles' wobble). The player only counts frames; this puts them on the screen.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/effects/Animators.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class FlipBookImage : public Engine::Component {
protected:
    void LateUpdate() override {
        auto* player = GetComponent<Engine::FrameAnimationPlayer>();
        auto* image = GetComponent<Engine::Image>();
        if (player == nullptr || image == nullptr) return;
        const std::string& picture = player->CurrentPicture();
        if (picture.empty() || picture == shown_) return;
        shown_ = picture;
        image->sprite = Engine::Sprites::Get(picture);
    }

private:
    std::string shown_;
};
