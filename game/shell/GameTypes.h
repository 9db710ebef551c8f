// The enumerations every screen shares: the two playable characters and the four mini-games (in menu
// order; the value also selects the mini-game's panel class).
#pragma once

enum class CharacterEnum : int { Rude = 0, Tobbin = 1 };

enum class MiniGameName : int {
    BathMiniGame = 0,
    WashingMiniGame = 1,
    DiningMiniGame = 2,
    SleepMiniGame = 3
};

inline constexpr int kMiniGameCount = 4;
