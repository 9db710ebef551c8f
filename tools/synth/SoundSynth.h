// Sound synthesis for the game's designed sounds: turns a small description per name (layers of noise
// bands and pitched blips with envelopes and filters, a character's babble with a mood, a music loop's
// tempo, chords, instruments and beat) into mono samples at 44100 Hz. tools/synth_sounds writes them as
// WAV files at build time, so the game only ever loads finished files. The format is in docs/audio.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace SoundSynth {

constexpr int kRate = 44100;  // samples per second
using Buffer = std::vector<float>;

// A sound effect: `design` = {"length": seconds, "layers": [...]}; `seed` varies its random parts.
Buffer RenderSound(const nlohmann::json& design, const nlohmann::json& voices, uint64_t seed);
// A voice line: {"who": "Rude" | "Tobbin" | "both", "mood": ..., "syllables": n}; `voices` holds the
// characters' voices ({"Rude": {"pitch": Hz, "syllable": seconds, "formants": scale, "vowels": "aei"}}).
Buffer RenderVoice(const nlohmann::json& line, const nlohmann::json& voices, uint64_t seed);
// A seamless music loop: {"bpm", "meter", "bars", "root", "chords", "lead", "bass", "drums", "extra"}.
Buffer RenderMusic(const nlohmann::json& track, uint64_t seed);

// Scales `samples` so their largest magnitude is `peak` (linear, of full scale).
void Normalize(Buffer& samples, float peak);
// Writes 16-bit mono PCM at kRate; false when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Buffer& samples);
// FNV-1a of a name: the seed of a design's random parts, so a name always sounds the same.
uint64_t Seed(const std::string& name);

// Renders every entry of the designs file into `outDir`/{sounds,voices,music}/<name>.wav. Returns the
// number of files written, or -1 (with the reason in `error`) when the designs cannot be read or a
// file cannot be written.
int RenderAll(const std::filesystem::path& designs, const std::filesystem::path& outDir, std::string& error);

}  // namespace SoundSynth
