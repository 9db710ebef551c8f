// The meal's characters: "Skeletons/DiningMealTobbin" and "Skeletons/DiningMealRude", the shared Rude and
// Tobbin with a bib slot, a round tummy, puffing cheeks and the animations they play at the table.
#pragma once

namespace Content {

inline constexpr const char* kDiningMealSkeletonPrefix = "DiningMeal";

inline constexpr const char* kEatNoApron = "eatnoApron";
inline constexpr const char* kEatWithApron = "eatwithApron";
inline constexpr const char* kEatHappy = "eatHappy";
inline constexpr const char* kEatWait = "eatWait";
inline constexpr const char* kEatAAA = "eatAAA";
inline constexpr const char* kEatChew = "eatChew";
inline constexpr const char* kEatFull = "eatFull";
inline constexpr const char* kEatAngry = "eatAngry";
inline constexpr const char* kEatAngryNoApron = "eatAngryNoArpon";

void RegisterDiningMealCharacters();

}  // namespace Content
