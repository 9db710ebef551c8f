// The characters' skeletons: Rude and Tobbin built from placeholder parts (body, head, hair, eyes, mouth,
// arms, legs) on one palette, with their base animations and the dirty/clean skin pair. The same builder
// registers them as resources ("Skeletons/Rude", "Skeletons/Tobbin") and exports them as JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace Content {

// The base animations every character has.
inline const std::vector<std::string> kBaseAnimations = {"idle", "happy", "sad", "walk", "dance", "tap"};
inline const std::vector<std::string> kCharacterNames = {"Rude", "Tobbin"};

// The skeleton of "Rude" or "Tobbin"; null for any other name.
std::shared_ptr<Engine::SkeletonData> BuildCharacter(const std::string& name);

class SkeletonBuilder;
// Keys for a character's animation `anim`: both eyes' and both pupils' pictures over time, and both arms'
// rotations (left, right).
void Eyes(SkeletonBuilder& b, const std::string& anim, std::vector<std::pair<float, std::string>> eye,
          std::vector<std::pair<float, std::string>> pupil);
void Arms(SkeletonBuilder& b, const std::string& anim, std::vector<std::pair<float, float>> left,
          std::vector<std::pair<float, float>> right);

// Registers "Skeletons/<name>" for each character.
void RegisterCharacters();

}  // namespace Content
