/*
 * Runs scratch surfaces in two halves. Begin places the card and switches its input on at once; a
 * tenth of a second later SetUp sizes the mask, subscribes to progress and turns the image into
 * the surface. Reports then flow through OnReport to the phase's trigger and into the last
 * progress value, which DisableSwipe later uses to decide whether the surface counts as done.
 * Erasing counts up from 0 and restoring counts down from 1, so the finishing steps are mirrored
 * between the two modes.
 */
#include "game/toolkit/ScratchManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using Engine::Node;
using Engine::Ref;

namespace {
Engine::Image* ImageOf(Node* node) {
    return node != nullptr ? node->GetComponent<Engine::Image>() : nullptr;
}
std::string SpriteOf(Node* node) {
    const Engine::Image* image = ImageOf(node);
    return image && image->sprite ? image->sprite->name : std::string();
}
// The image's rectangle in world units: its centre (whatever its pivot) and its size.
Engine::Vec3 CenterOf(Node* node) {
    const Engine::RectTransform* rt = Engine::RectTransform::Of(node);
    // A node without a rectangle counts as a 1 by 1 square around its position; SizeOf makes the
    // same assumption.
    if (rt == nullptr) return node->Position();
    const Engine::Vec2 c = rt->LocalRect().Center();
    return node->TransformPoint({c.x, c.y, 0});
}
Engine::Vec2 SizeOf(Node* node) {
    const Engine::RectTransform* rt = Engine::RectTransform::Of(node);
    const Engine::Vec2 scale = node->LossyScale().xy();
    const Engine::Vec2 size = rt ? rt->LocalRect().Size() : Engine::Vec2{1, 1};
    // A mirrored image has a negative scale; its size must still be positive for the mask.
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}
void SetAlpha(Node* node, float alpha) {
    if (Engine::Image* image = ImageOf(node)) image->color.a = alpha;
}
}  // namespace

// A Surface holds references, so the helpers can take it by value and still write this manager's
// own fields. The entries must follow the member order of Surface.
ScratchManager::Surface ScratchManager::First() {
    return {scratchManager, scratchCard,        scratchMode,    progressScratch,
            lastProgress,   OnProgressTrigger1, subscription1_, pending1_};
}
ScratchManager::Surface ScratchManager::Second() {
    return {scratchManager2, scratchCard2,       scratchMode2,   progressScratch2,
            lastProgress2,   OnProgressTrigger2, subscription2_, pending2_};
}

void ScratchManager::OnAwake() {
    // Without set-ups in the scene, each surface gets its own hidden node.
    auto make = [this](Ref<Node>& setup, const char* name) {
        if (!setup) {
            Node* node = Node::Create(name, GetNode());
            node->AddComponent<Engine::ScratchSurface>();
            node->SetActive(false);
            setup = node;
        }
    };
    make(scratchManager, "Scratch");
    make(scratchManager2, "Scratch2");
    // The cards are taken here, not a frame later: a manager made on first use is asked for a surface
    // at once, and a later Start must not switch off the input that set-up switched on.
    TakeCards();
}

void ScratchManager::TakeCards() {
    if (!scratchCard && scratchManager)
        scratchCard = scratchManager->GetComponentInChildren<Engine::ScratchSurface>(true);
    if (!scratchCard2 && scratchManager2)
        scratchCard2 = scratchManager2->GetComponentInChildren<Engine::ScratchSurface>(true);
    // A meter set in the scene is kept; otherwise the card doubles as its own.
    if (!eraseProgress) eraseProgress = scratchCard;
    if (!eraseProgress2) eraseProgress2 = scratchCard2;
    if (scratchCard) scratchCard->SetInput(false);
    if (scratchCard2) scratchCard2->SetInput(false);
}

void ScratchManager::Start() {
    if (warmUpImg) {
        // The lambda captures nothing and gets the manager as a parameter: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda before
        // the wait is over. The Ref then tells whether the manager outlived the second.
        StartRoutine([](Ref<ScratchManager> self) -> Engine::Routine {
            co_await Engine::RealSeconds(1);
            if (self) self->ReInitWarmUp();
        }(this));
    }
}

void ScratchManager::StopReports(Surface s) {
    if (s.card && s.subscription != 0) s.card->OnProgress.Remove(s.subscription);
    // Zero means not subscribed, so a second call does nothing.
    s.subscription = 0;
}

void ScratchManager::CancelPending(Surface s) {
    if (s.pending) StopRoutine(s.pending);
    s.pending = {};
}

void ScratchManager::Subscribe(Surface s) {
    // Dropping the old listener first keeps one listener per surface, so a report is not delivered
    // twice after a repeated set-up.
    StopReports(s);
    if (!s.card) return;
    // Compares the addresses of the fields, not the cards, to tell which surface this is. The
    // listener keeps only this flag and builds a new Surface for each report.
    const bool first = &s.card == &scratchCard;
    s.subscription =
        s.card->OnProgress.Add(this, [this, first](float p) { OnReport(first ? First() : Second(), p); });
}

// The trigger hears each report while canScratch is set, but `last` moves only by more than one
// step in the mode's direction. With a step of 0.01 and `last` at 0.50, erasing to 0.505 leaves it
// and 0.52 moves it; restoring to 0.48 moves it too. The trigger runs first, so a handler that
// reads the last progress still sees the earlier value.
void ScratchManager::OnReport(Surface s, float p) {
    if (!canScratch) return;
    if (s.trigger) s.trigger(p);
    if (s.mode == ScratchMode::Restore) {
        if (p < s.last - s.step) s.last = p;
    } else if (p > s.last + s.step) {
        s.last = p;
    }
}

// The immediate half of a set-up. It checks the image before it changes anything, so a refused
// call leaves the running surface as it was.
void ScratchManager::Begin(Surface s, Node* image, Node* followTrans, bool restore, int maskPixels) {
    if (image == nullptr || !s.card) return;
    if (ImageOf(image) == nullptr) {
        Engine::Log::Error("[ScratchManager] " + image->name + " has no image to scratch");
        return;
    }
    // A newer set-up replaces one whose delayed half has not run yet.
    CancelPending(s);
    const Engine::Vec3 center = CenterOf(image);
    GetNode()->SetPosition(center);
    canScratch = true;
    // The old phase's callback is dropped here, so a caller must assign its own trigger after the
    // Init call; one assigned before it is lost.
    s.trigger = nullptr;
    StopReports(s);
    s.card->SetInput(true);
    // A picture to be restored stays hidden during the delay; SetUp makes it opaque again once the
    // mask covers it.
    if (restore) SetAlpha(image, 0);
    s.card->picture = SpriteOf(image);
    s.card->SetFollow(followTrans);
    // Placed after the manager's node, because moving that node also moves a card that hangs below
    // it.
    s.card->GetNode()->SetPosition(center);
    if (!restore) s.last = 0;
    s.setup->SetActive(true);
    const int surface = &s.card == &scratchCard ? 1 : 2;
    // Only the first surface keeps these notes, since only FillScratch reads them and it works on
    // the first surface.
    if (surface == 1) {
        pendingImage1_ = image;
        pendingRestore1_ = restore;
        pendingPixels1_ = maskPixels;
    }
    s.pending = StartRoutine(DelayedSetup(surface, image, restore, maskPixels));
}

// The image travels as a Ref because it may be destroyed during the wait, which SetUp checks.
Engine::Routine ScratchManager::DelayedSetup(int surface, Ref<Node> image, bool restore, int maskPixels) {
    co_await Engine::RealSeconds(0.1);
    SetUp(surface, image, restore, maskPixels);
}

void ScratchManager::SetUp(int surface, Ref<Node> image, bool restore, int maskPixels) {
    Surface s = surface == 1 ? First() : Second();
    // Only forgets the handle. Stopping the routine here would stop the very one that is running
    // this step; FillScratch cancels it before it calls.
    s.pending = {};
    if (surface == 1) pendingImage1_.Reset();
    // The image may have died during the delay: then there is nothing to set up.
    if (!image || !s.card) return;
    const Engine::Vec2 size = SizeOf(image.Get());
    // The floor keeps the divisions below from dividing by zero when the image has no size.
    const float longer = std::max({size.x, size.y, 1e-6f});
    const float pixels = static_cast<float>(maskPixels > 0 ? maskPixels : maskResolution);
    // The longer side gets the full pixel count and the other its share: a 4 by 1 image at 256
    // gets a 256 by 64 mask. A very thin side that rounds to 0 still gets one pixel.
    const int w = std::max(1, static_cast<int>(std::lround(pixels * size.x / longer)));
    const int h = std::max(1, static_cast<int>(std::lround(pixels * size.y / longer)));
    s.card->Initialize(size, w, h);
    // Restoring starts from a full mask and counts down, so the first reports must be measured
    // against 1. Begin has already set the erase start of 0.
    if (restore) s.last = 1;
    Subscribe(s);
    if (restore) {
        s.card->Fill();
        s.mode = ScratchMode::Restore;
        s.card->SetMode(Engine::ScratchBrushMode::Restore);
    } else {
        s.card->Clear();
        s.mode = ScratchMode::Erase;
        s.card->SetMode(Engine::ScratchBrushMode::Erase);
    }
    // The image becomes the surface on screen: it shows the picture through the mask, in its own canvas
    // and draw order. A later set-up makes a new texture, so this image keeps its last look.
    if (Engine::Image* shown = ImageOf(image.Get())) {
        // Without a masked sprite the image keeps the one it has.
        if (const Engine::SpritePtr& masked = s.card->SyncPicture()) shown->sprite = masked;
    }
    SetAlpha(image.Get(), 1);
    image->SetActive(true);
}

void ScratchManager::InitScratchErase(Node* image, Node* followTrans, int maskPixels) {
    Begin(First(), image, followTrans, false, maskPixels);
}
void ScratchManager::InitScratchRestore(Node* image, Node* followTrans) {
    Begin(First(), image, followTrans, true);
}
void ScratchManager::InitScratchErase2(Node* image) {
    Begin(Second(), image, nullptr, false);
}
void ScratchManager::InitScratchRestore2(Node* image, Node* followTrans) {
    Begin(Second(), image, followTrans, true);
}

void ScratchManager::FillScratch() {
    Surface s = First();
    if (!s.card) return;
    // A fill within the set-up delay finishes that set-up at once, so it fills in the set-up's mode on
    // the set-up's image rather than on whatever surface came before.
    if (s.pending) {
        const Ref<Node> image = pendingImage1_;
        const bool restore = pendingRestore1_;
        const int pixels = pendingPixels1_;
        // Must come before SetUp, or the delayed half would run later and set the surface up again
        // over the finished one.
        CancelPending(s);
        SetUp(1, image, restore, pixels);
    }
    s.card->SetInput(false);
    // Cut before the mask is finished, so the jump to the end does not reach the trigger and the
    // last progress stays at what was really scratched.
    StopReports(s);
    // Done means an empty mask when restoring and a full one when erasing.
    if (scratchMode == ScratchMode::Restore) {
        s.card->Clear();
    } else {
        s.card->Fill();
    }
}

void ScratchManager::ChangeBrushSize(float x, float y) {
    if (scratchCard) scratchCard->SetBrushScale({x, y});
    if (scratchCard2) scratchCard2->SetBrushScale({x, y});
}

void ScratchManager::ChangeFollowTrans(Node* follTrans) {
    if (scratchCard) scratchCard->SetFollow(follTrans);
}

void ScratchManager::SetAutoScratch(bool isAuto) {
    if (scratchCard) scratchCard->SetAutoScratch(isAuto);
}

// A full erase set-up on the first surface: it replaces a set-up still in its delay there and
// clears that surface's trigger.
void ScratchManager::ReInitWarmUp() {
    if (!warmUpImg || !scratchCard) return;
    scratchCard->picture = SpriteOf(warmUpImg.Get());
    InitScratchErase(warmUpImg.Get(), nullptr);
}

void ScratchManager::SetColor(const std::string& sprite) {
    if (scratchCard) scratchCard->picture = sprite;
}

void ScratchManager::EnableSwipe() {
    if (scratchCard) scratchCard->SetInput(true);
}

// Ends a swipe and finishes the surface when it is nearly done: erasing that reached 0.85 is
// filled, while 0.7 is left as it is. In the second case the reports stay connected, so
// EnableSwipe can carry on from there.
void ScratchManager::DisableSwipe() {
    if (!scratchCard) return;
    scratchCard->SetInput(false);
    Engine::Log::Info(
        Engine::Format("{0} {1}", scratchMode == ScratchMode::Erase ? "Erase" : "Restore", lastProgress));
    // Uses the value OnReport stepped, which may lag by up to one step: with 0.795 stored and a
    // step of 0.01, a report of 0.803 does not move it, and the surface does not count as done.
    if (scratchMode == ScratchMode::Restore && lastProgress <= 0.2f) {
        Engine::Log::Info("Run");
        StopReports(First());
        scratchCard->Clear();
    } else if (scratchMode == ScratchMode::Erase && lastProgress >= 0.8f) {
        StopReports(First());
        scratchCard->Fill();
    }
}

// Leaves the masks as they are but disconnects their reports. EnableSwipe and OnChooseColor bring
// back only the input; progress is heard again after a new set-up.
void ScratchManager::DisableSwipeNotFill() {
    if (scratchCard) scratchCard->SetInput(false);
    StopReports(First());
    if (scratchManager2 && scratchManager2->ActiveSelf() && scratchCard2) {
        scratchCard2->SetInput(false);
        StopReports(Second());
    }
}

void ScratchManager::OnChooseColor() {
    canScratch = true;
    if (scratchCard) scratchCard->SetInput(true);
    // The second card is switched on only while its set-up node is active, that is, once it has
    // been set up and not put away by OnEndGame.
    if (scratchManager2 && scratchManager2->ActiveSelf() && scratchCard2) scratchCard2->SetInput(true);
}

void ScratchManager::OnEndGame() {
    canScratch = false;
    for (Surface s : {First(), Second()}) {
        if (s.card) s.card->SetInput(false);
        StopReports(s);
        if (s.setup) s.setup->SetActive(false);
    }
}

// Only the input goes off; canScratch, the reports and the nodes stay as they are.
void ScratchManager::OnReturnIngame() {
    if (scratchCard) scratchCard->SetInput(false);
    if (scratchCard2) scratchCard2->SetInput(false);
}

// Disconnects the reports at once and destroys the manager's child nodes 0.2 real seconds later.
// Set-ups placed elsewhere in the scene are not touched.
void ScratchManager::DeleteScratch() {
    StopReports(First());
    StopReports(Second());
    StartRoutine([](Ref<ScratchManager> self) -> Engine::Routine {
        co_await Engine::RealSeconds(0.2);
        if (!self) co_return;
        Node* node = self->GetNode();
        for (size_t i = 0; i < node->ChildCount(); ++i) Engine::Destroy(node->GetChild(i));
    }(this));
}

void ScratchManager::ScratchLine(Engine::Vec2 start, Engine::Vec2 end) {
    if (scratchCard)
        scratchCard->ScratchLine(Engine::Camera::ScreenToWorld(start).xy(),
                                 Engine::Camera::ScreenToWorld(end).xy());
}

// Sets the counter back to the start value of the current mode; the mask itself does not change.
void ScratchManager::ResetProgress() {
    lastProgress = scratchMode == ScratchMode::Restore ? 1.0f : 0.0f;
}
