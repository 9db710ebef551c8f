/*
 * Runs an idle-time pointer, a hand or a spin arrow, and switches a dimming overlay on and off.
 * Instance builds the manager and Setup fills it from the settings; ready_ is raised last, and
 * until then the arming, stopping and focus calls do nothing. The StartPointer overloads pack
 * their arguments into a Demonstration, and Arm hands it to one PointerCycle routine, which
 * alternates ShowPointer and RemovePointer. shown_ records that something on screen may still need
 * removing. Stop takes effect at the end of the frame, so a new pointer must be armed in a later
 * one.
 */
#include "game/tutorial/TutorialManager.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/framework/DDOL.h"
#include "game/shell/GameData.h"
#include "game/toolkit/TweenPresets.h"

namespace Veko::Tutorial {

using Engine::Node;
using Engine::Ref;
using Engine::Routine;
using Engine::Vec3;
using Kind = TutorialManager::Demonstration::Kind;

namespace {
// Accepts an unset or destroyed node, so callers can hide template parts without testing each.
void Show(const Ref<Node>& node, bool value) {
    if (Node* n = node.Get()) n->SetActive(value);
}
// Fills the fields common to the four overloads; each overload then adds the places its kind
// needs, and the others keep their defaults.
TutorialManager::Demonstration Demo(Kind kind, Gesture gesture, bool isRight) {
    TutorialManager::Demonstration d;
    d.kind = kind;
    d.gesture = gesture;
    d.isRight = isRight;
    return d;
}
// Decides which node SetupPointer activates: the arrow for the two spins, the hand for the rest.
bool UsesArrow(Gesture gesture) {
    return gesture == Gesture::Spin || gesture == Gesture::SpinFlat;
}
}  // namespace

void TutorialSettings::Preload() {
    TutorialManager::Instance();
}

TutorialManager* TutorialManager::Instance() {
    // The reference turns empty once the manager is destroyed, so the next call builds a new one
    // instead of returning a dead pointer.
    if (instance_) return instance_.Get();
    Veko::Common::DDOL* host = Veko::Common::DDOL::Instance();
    Node* parent = host != nullptr ? host->GetNode() : nullptr;
    auto canvasTemplate = Veko::Common::LoadSource::LoadObject<Engine::NodeTemplate>(TemplatePath);
    Node* root = canvasTemplate ? canvasTemplate->Instantiate(parent) : nullptr;
    TutorialManager* manager = root != nullptr ? root->GetComponent<TutorialManager>() : nullptr;
    const bool fromTemplate = manager != nullptr;
    if (!fromTemplate) {
        // The game must go on without a pointer: an inert manager answers every call by doing nothing.
        Engine::Log::Error(Engine::Format("[TutorialManager] Missing template: {0}", TemplatePath));
        // A template that was instantiated but lacks the component is removed whole, so its
        // graphics don't stay on screen beside the inert manager.
        if (root != nullptr) Engine::Destroy(root);
        manager = Node::Create("TutorialManager", parent)->AddComponent<TutorialManager>();
    }
    instance_ = manager;
    // Only a manager from the template is set up. The inert one keeps ready_ false, which is what
    // makes its calls do nothing.
    if (fromTemplate) manager->Setup();
    return manager;
}

// Applies the settings to the template's parts once. The early return on missing settings leaves
// ready_ false, so later code may use setting without testing it.
void TutorialManager::Setup() {
    setting = Veko::Common::LoadSource::LoadObject<TutorialSettings>(TutorialSettings::AssetName);
    // Hidden in every case, so a template without settings shows nothing of itself.
    Show(pointerTrans, false);
    Show(spinArrowTrans, false);
    if (focusController) focusController->GetNode()->SetActive(false);
    if (!setting) {
        Engine::Log::Error(
            Engine::Format("[TutorialManager] Missing asset: {0}", TutorialSettings::AssetName));
        return;
    }
    if (pointerAnim) pointerAnim->InitValue();
    // The canvas follows the main camera by itself every frame (also after a scene load).
    const std::string& layer = setting->sortingLayer;
    if (auto* canvas = GetComponent<Engine::Canvas>()) {
        if (!layer.empty()) canvas->sortingLayerName = layer;
        canvas->sortingOrder = setting->orderInLayer;
    }
    if (auto* scaler = GetComponent<Engine::CanvasScaler>())
        scaler->referenceResolution = setting->referenceResolution;
    // Refreshed after the layer, order and reference resolution are written, so that the new
    // values are the ones applied.
    if (auto* canvas = GetComponent<Engine::Canvas>()) canvas->Refresh();
    // One order above the canvas: with orderInLayer 10 the sparkles and the hand draw at 11. An
    // empty layer name falls back to "Default".
    const Engine::SortingKey effects{layer.empty() ? "Default" : layer, setting->orderInLayer + 1};
    pars.clear();
    if (Node* holder = parTrans.Get()) {
        // The true argument takes in inactive children too, so sparkles that start switched off
        // also get the sorting key and a place in pars.
        for (Engine::ParticleSystem* system : holder->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
            system->def.sorting = effects;
            pars.emplace_back(system);
        }
    }
    if (pointerAnim) {
        // The hand is a skeleton drawn as a renderer: it takes the effects' key to stay over the overlay.
        if (auto* skeleton = pointerAnim->GetComponent<Engine::SkeletonComponent>())
            skeleton->sorting = effects;
    }
    // The scale goes on the hand's first child, because SetupPointer overwrites the scale of the
    // hand node itself at every showing.
    if (Node* hand = Hand(); hand != nullptr && hand->ChildCount() > 0) {
        const float s = setting->pointerScale;
        hand->GetChild(0)->SetLocalScale({s, s, s});
    }
    if (setting->spinArrowSprite) {
        for (auto& image : arrowImage) {
            if (image) image->sprite = setting->spinArrowSprite;
        }
    }
    // Raised last, after every part is configured; LateUpdate and the public calls test it.
    ready_ = true;
}

// ---- arming

void TutorialManager::StartPointer(Vec3 pos, Gesture gesture, bool isRight) {
    Demonstration d = Demo(Kind::AtPosition, gesture, isRight);
    d.pos = pos;
    Arm(d);
}

void TutorialManager::StartPointer(Node* transform, Gesture gesture, bool isRight) {
    Demonstration d = Demo(Kind::OnNode, gesture, isRight);
    d.node = transform;
    Arm(d);
}

void TutorialManager::StartPointer(Vec3 startPos, Vec3 endPos, Gesture gesture, bool isRight,
                                   Engine::LoopType loopType) {
    Demonstration d = Demo(Kind::BetweenPositions, gesture, isRight);
    d.startPos = startPos;
    d.endPos = endPos;
    d.loopType = loopType;
    Arm(d);
}

void TutorialManager::StartPointer(Node* startTrans, Node* endTrans, Gesture gesture, bool isRight) {
    Demonstration d = Demo(Kind::BetweenNodes, gesture, isRight);
    d.startTrans = startTrans;
    d.endTrans = endTrans;
    Arm(d);
}

// Replaces the armed pointer. The old routine is stopped before its picture is removed, and
// isFirstTime is set before the new routine starts, so its first wait uses delayStartTime.
void TutorialManager::Arm(const Demonstration& demo) {
    if (!ready_) return;
    isFirstTime = true;
    StopRoutine(waitUserNoReactCorou);
    // The pointer of the step before goes away at once: its touch wait died with its cycle, so nothing
    // else would ever remove it.
    if (shown_) RemovePointer();
    waitUserNoReactCorou = StartRoutine(PointerCycle(this, demo));
}

// One armed pointer for as long as it lives: the idle wait, the show, the wait for a touch, and again.
Routine TutorialManager::PointerCycle(Ref<TutorialManager> self, Demonstration demo) {
    // Each turn of this loop is one wait, show and remove. The demonstration was passed by value,
    // so the routine owns its copy across suspensions. The manager can be destroyed during a
    // suspension, hence the test of self after each co_await.
    for (;;) {
        // Delays are read here and again on a touch, so a value changed during a wait counts from
        // the next touch or the next wait. With the defaults the first showing needs more than 3
        // idle seconds, later ones more than 5.
        float wait = self->isFirstTime ? self->setting->delayStartTime : self->setting->noReactTime;
        float timer = 0;  // real seconds: a phase may have stopped the game clock
        for (;;) {
            if (Engine::Input::TouchBeganThisFrame()) {
                // Touched: the idle time starts over from the next frame.
                timer = 0;
                wait = self->isFirstTime ? self->setting->delayStartTime : self->setting->noReactTime;
            } else {
                timer += Engine::Time::UnscaledDeltaTime();
                if (timer > wait) break;
            }
            co_await Engine::NextFrame();
            if (!self) co_return;
        }
        self->isFirstTime = false;
        self->ShowPointer(demo);
        // The touch that ends the showing is looked for from the next frame on. Until then a hand
        // shown on a node copies the node's position every frame; if the node is gone, the hand
        // stays at its last place.
        for (;;) {
            co_await Engine::NextFrame();
            if (!self) co_return;
            if (Engine::Input::TouchBeganThisFrame()) break;
            if (demo.kind == Kind::OnNode) {
                Node* hand = self->Hand();
                if (Node* target = demo.node.Get(); hand != nullptr && target != nullptr)
                    hand->SetPosition(target->Position());
            }
        }
        self->RemovePointer();
    }
}

// Records the demonstration for Showing, then places the pointer by kind. SetupPointer comes first
// because it activates the node that the later steps move.
void TutorialManager::ShowPointer(const Demonstration& demo) {
    shown_ = true;
    shownDemo_ = demo;
    const Vec3 here = GetNode()->Position();
    switch (demo.kind) {
        case Kind::AtPosition:
            SetupPointer(demo.pos, demo.gesture, demo.isRight);
            break;
        case Kind::OnNode:
            // A target destroyed during the idle wait leaves the pointer at the manager's own
            // position.
            SetupPointer(demo.node ? demo.node->Position() : here, demo.gesture, demo.isRight);
            Sparkles(true);
            break;
        case Kind::BetweenPositions:
            SetupPointer(here, demo.gesture, demo.isRight);
            if (demo.loopType == Engine::LoopType::Yoyo) {
                if (Node* hand = Hand()) {
                    // The hand must stand at the start before the tween is made, since the tween
                    // is given only the end point and runs from where the hand is.
                    hand->SetPosition(demo.startPos);
                    Veko::Common::TweenPresets::Instance()
                        ->TweenMoveVelocity(hand, demo.endPos, setting->pointerVelocity, false)
                        .SetEase(Engine::Ease::Linear)
                        .SetLoops(-1, Engine::LoopType::Yoyo);
                }
                // Yoyo is a single endless tween, so the sparkles play throughout; Pass stops and
                // restarts them around each pass.
                Sparkles(true);
            } else {
                Pass(demo);
            }
            break;
        case Kind::BetweenNodes:
            SetupPointer(here, demo.gesture, demo.isRight);
            Pass(demo);
            break;
    }
}

// One start-to-end pass of a drag demonstration; the next starts when it arrives. Killing the hand's
// tweens ends the chain (a kill runs no completion).
void TutorialManager::Pass(const Demonstration& demo) {
    Node* hand = Hand();
    if (hand == nullptr) return;
    Vec3 from = demo.startPos, to = demo.endPos;
    if (demo.kind == Kind::BetweenNodes) {
        // A node gone before the phase stopped the pointer ends the demonstration rather than the game.
        if (!demo.startTrans || !demo.endTrans) return;
        from = demo.startTrans->Position();
        to = demo.endTrans->Position();
    }
    // Jumps back to the start before the sparkles restart, so the return leaves no trail. At a
    // velocity of 7, a pass over 14 units takes 2 seconds.
    hand->SetPosition(from);
    Sparkles(true);
    // The callback outlives this call, so it holds a reference it can test and its own copy of the
    // demonstration instead of borrowing either.
    Ref<TutorialManager> self(this);
    Veko::Common::TweenPresets::Instance()
        ->TweenMoveVelocity(hand, to, setting->pointerVelocity, false)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self, demo] {
            if (!self) return;
            self->Sparkles(false);
            self->Pass(demo);
        });
}

void TutorialManager::SetupPointer(Vec3 position, Gesture gesture, bool isRight) {
    Node* node = UsesArrow(gesture) ? spinArrowTrans.Get() : Hand();
    if (node == nullptr) return;
    node->SetActive(true);
    node->SetPosition(position);
    // The magnitude only: the arrow's own scale is negative after a mirrored placement, and taking its
    // sign would mirror every placement after it.
    const float s = spinArrowTrans ? std::fabs(spinArrowTrans->LocalScale().x) : 1.0f;
    // Mirrors through the sign of x. A stored x of -0.8 gives s = 0.8, so isRight yields 0.8 and a
    // mirrored placement -0.8, with y and z at 0.8 in both cases.
    node->SetLocalScale({isRight ? s : -s, s, s});
    PointerAnimName* names = animName.Get();
    Veko::Animation::AnimationSkeletonController* anim = pointerAnim.Get();
    switch (gesture) {
        case Gesture::Hold:
            if (anim && names) anim->PlayAnimation(names->Hold(), false);
            break;
        case Gesture::Click:
            if (anim && names) anim->PlayAnimation(names->Click(), true);
            break;
        case Gesture::PointAt:
            if (anim && names) anim->PlayAnimation(names->Idle(), false);
            break;
        case Gesture::Spin:
            if (spinAnimation) spinAnimation->Play("SpinArrow");
            break;
        case Gesture::SpinFlat:
            if (spinAnimation) spinAnimation->Play("SpinArrowFlat");
            break;
    }
}

// Clears the hand and the arrow alike, whichever was up, so it needs no gesture. Killing the
// hand's tweens also ends a running chain of passes.
void TutorialManager::RemovePointer() {
    shown_ = false;
    if (pointerAnim) pointerAnim->StopCurrentAnimation();
    Engine::Tweens::Kill(Hand());
    Sparkles(false);
    Show(pointerTrans, false);
    if (spinAnimation) spinAnimation->Stop();
    Show(spinArrowTrans, false);
}

void TutorialManager::Sparkles(bool on) {
    for (auto& system : pars) {
        if (!system) continue;
        if (on)
            system->Play();
        else
            system->Stop();
    }
}

// ---- stopping

void TutorialManager::Stop() {
    if (!ready_) return;
    StartRoutine(StopAtEndOfFrame(this));
}

Routine TutorialManager::StopAtEndOfFrame(Ref<TutorialManager> self) {
    // Waiting for the end of the frame means the pointer remains up for the rest of the current
    // one.
    co_await Engine::EndOfFrame();
    if (!self) co_return;
    // Stops this routine too; it only returns from here.
    self->StopAllRoutines();
    self->waitUserNoReactCorou = {};
    // An arrow still up keeps shown_ true, so the next Arm calls RemovePointer and clears it; with
    // the hand alone shown_ becomes false.
    self->shown_ = self->spinArrowTrans && self->spinArrowTrans->ActiveSelf();
    Show(self->pointerTrans, false);
    Engine::Tweens::Kill(self->Hand());
    Engine::Tweens::Kill(self->pointerAnim.Get());
}

// shown_ alone isn't enough: a hidden parent also takes the pointer off screen, hence the
// hierarchy test. The result points at a member that the next showing overwrites, so copy it to
// keep it.
const TutorialManager::Demonstration* TutorialManager::Showing() const {
    const bool handUp = pointerTrans && pointerTrans->ActiveInHierarchy();
    const bool arrowUp = spinArrowTrans && spinArrowTrans->ActiveInHierarchy();
    return shown_ && (handUp || arrowUp) ? &shownDemo_ : nullptr;
}

void TutorialManager::StartFocus(Node* target, bool hasAnim, Engine::Action<> onComplete) {
    if (!ready_ || !focusController) return;
    Stop();
    // The overlay's node is activated before Execute, as Setup and StopFocus leave it inactive.
    focusController->GetNode()->SetActive(true);
    focusController->Execute(target, setting->focusAlpha, hasAnim, std::move(onComplete),
                             setting->focusExpand);
}

void TutorialManager::StopFocus(bool hasAnim, Engine::Action<> onComplete) {
    if (!ready_ || !focusController) return;
    Ref<FocusController> focus = focusController;
    // The node is switched off before the caller's callback runs, so a callback that starts a new
    // focus isn't undone by this one ending.
    focusController->UnFocus(hasAnim, [focus, onComplete] {
        if (focus) focus->GetNode()->SetActive(false);
        if (onComplete) onComplete();
    });
}

// ---- the spin arrow's flip-book

void TutorialManager::LateUpdate() {
    // The frame player only names the picture of the moment; the arrow's images show it, unless the
    // settings give one picture for the whole arrow.
    if (!ready_ || setting->spinArrowSprite || !spinAnimation) return;
    if (!spinArrowTrans || !spinArrowTrans->ActiveInHierarchy()) return;
    const std::string& picture = spinAnimation->CurrentPicture();
    if (picture.empty()) return;
    // Looks each picture name up once and keeps the result. The reference points into the map, so
    // filling it stores the sprite; a lookup that gave nothing is tried again on the next frame.
    Engine::SpritePtr& sprite = arrowPictures_[picture];
    if (!sprite) {
        const Engine::PictureRef found = Engine::FindPicture(picture);
        // Prefers a ready sprite, then wraps a found texture, and last asks the sprite store by
        // name.
        sprite = found.sprite    ? found.sprite
                 : found.texture ? Engine::Sprites::FromTexture(found.texture, picture)
                                 : Engine::Sprites::Get(picture);
    }
    for (auto& image : arrowImage) {
        if (image) image->sprite = sprite;
    }
}

}  // namespace Veko::Tutorial
