/*
 * Turns the meal's requests into skeleton animations: idles repeat through Loop, while reactions
 * run through Once, which calls a follow-up when the animation ends. The cheer and the cross looks
 * then fall back to the idle that suits the apron. nameChar picks the voice, Rude's or otherwise
 * Tobbin's.
 */
#include "game/minigames/dining/FeedCharacter.h"

#include "engine/core/Node.h"
#include "game/minigames/dining/MealCommon.h"

void FeedCharacter::Start() {
    if (controller) controller->InitValue(this);
    if (apornHolder) apornHolder->GetNode()->SetActive(false);
    // Taken once, so it doesn't follow later moves of triggerArea.
    rect = DiningMeal::AreaOf(triggerArea.Get());
}

void FeedCharacter::Loop(const SkeletonAnim& anim) {
    if (controller) controller->PlayAnimation(anim, true);
}

void FeedCharacter::Once(const SkeletonAnim& anim, Engine::Action<> then) {
    // Without a controller the follow-up is dropped too, so PlayEatChew's onComplete would not
    // run.
    if (!controller) return;
    Engine::Ref<FeedCharacter> self = this;
    controller->PlayAnimation(anim, false, false, [self, then] {
        if (self && then) then();
    });
}

void FeedCharacter::PlayIldeNoApron() {
    Loop(eatnoApron);
}
void FeedCharacter::PlayIldeApron() {
    Loop(eatwithApron);
}
void FeedCharacter::PlayEatAAA() {
    Loop(eatAAA);
}
void FeedCharacter::PlayEatWait() {
    Loop(eatWait);
}
void FeedCharacter::PlayFull() {
    Loop(eatFull);
}

void FeedCharacter::PlayEatHappy() {
    // Set before the animation, so WearsApron is already true during the look.
    wearsApron_ = true;
    DiningMeal::Play(nameChar == CharacterEnum::Rude ? SoundName::Hooray_Rude : SoundName::Hooray_Tobbin);
    Engine::Ref<FeedCharacter> self = this;
    Once(eatHappy, [self] { self->PlayIldeApron(); });
}

void FeedCharacter::PlayAngry() {
    DiningMeal::Play(nameChar == CharacterEnum::Rude ? SoundName::EatWrongRude : SoundName::EatWrongTB);
    Engine::Ref<FeedCharacter> self = this;
    Once(eatAngry, [self] { self->PlayIldeApron(); });
}

void FeedCharacter::PlayAngryNoArpon() {
    DiningMeal::Play(nameChar == CharacterEnum::Rude ? SoundName::EatWrongRude : SoundName::EatWrongTB);
    Engine::Ref<FeedCharacter> self = this;
    Once(eatAngryNoArpon, [self] { self->PlayIldeNoApron(); });
}

void FeedCharacter::PlayEatChew(Engine::Action<> onComplete) {
    DiningMeal::Play(nameChar == CharacterEnum::Rude ? SoundName::YummyRude : SoundName::YummyTB);
    Once(eatChew, std::move(onComplete));
}
