/*
 * Turns a JSON file of designs into mono 16-bit WAV files: sound effects, babbled voice lines and
 * looping music. RenderAll hands each entry to RenderSound, RenderVoice or RenderMusic with a seed
 * made from its name, then scales the result to a peak and writes it. The renderers break a design
 * into tones, noise bands and syllables, which add their samples onto one shared buffer and so may
 * overlap. One random generator per file is passed along in order, so the same design and seed
 * repeat the same draws, while a change to an early part can alter the later ones.
 */
#include "tools/synth/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "engine/platform/NameDice.h"

namespace SoundSynth {

namespace {

using nlohmann::json;
constexpr double kTau = 2 * std::numbers::pi;

using Rng = Engine::NameDice;

// A second-order filter section (the usual cookbook forms), Hz.
struct Biquad {
    // z1 and z2 carry the filter's past from one sample to the next, so each signal needs its own
    // Biquad and must go through Run in order. With these defaults the input passes unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void Set(bool high, double freq, double q = 0.707) {
        // The corner is held below half the sample rate, where alpha would reach zero and the
        // filter would stop settling. Only the coefficients change in this method: z1 and z2 are
        // kept, which lets Noise retune a running filter without a restart.
        freq = std::clamp(freq, 10.0, kRate * 0.45);
        const double w = kTau * freq / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b1 = (high ? -(1 + c) : (1 - c)) / a0;
        b0 = b2 = (high ? (1 + c) : (1 - c)) / 2 / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Attack, hold, release (seconds): a rising line, a plateau, a falling curve.
struct Envelope {
    double attack = 0.005, hold = 0.1, release = 0.1;
    double Length() const { return attack + hold + release; }
    double At(double t) const {
        if (t < 0) return 0;
        if (t < attack) return t / attack;
        if (t < attack + hold) return 1;
        // The fall is squared, so it drops fast and then eases out: halfway through the release
        // the level is 0.25, not 0.5. The floor on `release` avoids a division by zero.
        const double u = (t - attack - hold) / std::max(release, 1e-4);
        return u >= 1 ? 0 : (1 - u) * (1 - u);
    }
    static Envelope From(const json& j) {
        Envelope d;
        // Anything but a list of three keeps the default shape, which is why callers can pass a
        // null when a layer has no `env`. The attack is then held to at least 1 ms, so a sound
        // ramps up instead of jumping.
        if (j.is_array() && j.size() == 3) d = {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
        d.attack = std::max(d.attack, 0.001);
        return d;
    }
};

// Adds `v` at sample `i`; a loop wraps around its end, anything else is cut there.
void Add(Buffer& out, long i, double v, bool wrap) {
    const long n = static_cast<long>(out.size());
    if (n == 0) return;
    // The `+ n` is for negative positions, as % keeps the sign: in a buffer of 100 samples, 105
    // lands on 5 and -3 on 97.
    if (wrap) i = ((i % n) + n) % n;
    if (i >= 0 && i < n) out[static_cast<size_t>(i)] += static_cast<float>(v);
}

// One period of a waveform at phase p (radians).
double Wave(const std::string& shape, double p) {
    // The tanh rounds the square's edges and the saw stops at its fourth harmonic, which limits
    // the overtones that could fold back at high notes. An unknown shape gets the last line, a
    // sine with a little second harmonic.
    if (shape == "triangle") return 2 / std::numbers::pi * std::asin(std::sin(p));
    if (shape == "square") return std::tanh(3 * std::sin(p));
    if (shape == "saw") return std::sin(p) + std::sin(2 * p) / 2 + std::sin(3 * p) / 3 + std::sin(4 * p) / 4;
    if (shape == "organ") return std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(4 * p);
    return std::sin(p) + 0.12 * std::sin(2 * p);
}

// Periodic and random amplitude movement: `am` = [rate Hz, depth], `flutter` = [rate Hz, depth].
struct Motion {
    double amRate = 0, amDepth = 0, flRate = 0, flDepth = 0, smooth = 0, target = 0, countdown = 0;
    explicit Motion(const json& layer) {
        if (auto it = layer.find("am"); it != layer.end()) amRate = (*it)[0], amDepth = (*it)[1];
        if (auto it = layer.find("flutter"); it != layer.end()) flRate = (*it)[0], flDepth = (*it)[1];
    }
    // Call it once per sample, in order: the flutter counts calls, not time. With neither movement
    // set the gain is 1 and nothing is drawn from `rng`.
    double At(double t, Rng& rng) {
        double g = 1;
        // The gain swings between 1 - depth and 1 and starts at its lowest: a depth of 0.4 begins
        // at 0.6 and reaches 1 half a period later.
        if (amDepth > 0) g *= 1 - amDepth * (0.5 + 0.5 * std::cos(kTau * amRate * t));
        if (flDepth > 0) {
            if (--countdown <= 0) {
                target = rng.Next();
                countdown = kRate / std::max(flRate, 0.1);
            }
            // Glides toward the target instead of jumping to it. Over the kRate / flRate samples
            // between two targets this covers about 98% of the way (1 - e^-4). A `smooth` of 0 to
            // 1 then maps to a gain of 1 - depth to 1 + depth.
            smooth += (target - smooth) * std::min(1.0, 4 * flRate / kRate);
            g *= 1 - flDepth + flDepth * 2 * smooth;
        }
        return g;
    }
};

// A pitched blip: `tone` = [start Hz, end Hz] glided exponentially, with a wave shape and vibrato.
void Tone(Buffer& out, const json& layer, double start, double ratio, double gain, bool wrap, Rng& rng) {
    const Envelope env = Envelope::From(layer.value("env", json()));
    // `back()` lets a list of one frequency stand for a steady pitch. Both ends must be above
    // zero, since the glide is built on their ratio.
    const double f0 = layer["tone"][0].get<double>() * ratio, f1 = layer["tone"].back().get<double>() * ratio;
    const std::string shape = layer.value("wave", "sine");
    const json vib = layer.value("vibrato", json::array({0, 0}));
    const double vibRate = vib[0], vibDepth = vib[1];
    const bool bell = shape == "bell";
    Motion motion(layer);
    Biquad lp;
    const double cutoff = layer.value("lowpass", 0.0);
    if (cutoff > 0) lp.Set(false, cutoff);
    double phase = 0, phase2 = 0, phase3 = 0;
    const long first = std::lround(start * kRate), count = std::lround(env.Length() * kRate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / env.Length();
        // Equal times give equal musical intervals: a glide from 150 to 45 Hz is at about 82 Hz
        // halfway, not at 97.5. The vibrato depth is a fraction of the pitch.
        const double f = f0 * std::pow(f1 / f0, u) * (1 + vibDepth * std::sin(kTau * vibRate * t));
        // The phase is summed up sample by sample because the frequency moves; working it out as
        // frequency times time would bend the pitch away from the intended glide.
        phase += kTau * f / kRate;
        double v;
        if (bell) {
            // A struck bar: the fundamental and two inharmonic partials that die away faster.
            phase2 += kTau * f * 2.76 / kRate;
            phase3 += kTau * f * 5.4 / kRate;
            v = std::sin(phase) + 0.45 * std::exp(-8 * t) * std::sin(phase2) +
                0.25 * std::exp(-14 * t) * std::sin(phase3);
        } else {
            v = Wave(shape, phase);
        }
        if (cutoff > 0) v = lp.Run(v);
        Add(out, first + i, gain * env.At(t) * motion.At(t, rng) * v, wrap);
    }
}

// A band of noise: `noise` = [low Hz, high Hz], swept to `sweep` = [low, high] over its length; `color`
// "white", "pink" (falling 3 dB an octave) or "brown" (6 dB).
void Noise(Buffer& out, const json& layer, double start, double ratio, double gain, bool wrap, Rng& rng) {
    const Envelope env = Envelope::From(layer.value("env", json()));
    const double lo0 = layer["noise"][0].get<double>() * ratio, hi0 = layer["noise"][1].get<double>() * ratio;
    // Without a `sweep` the end band equals the start band, so both ratios are 1 and the band
    // stands still. The edges must be above zero for those ratios to exist.
    const json sweep = layer.value("sweep", layer["noise"]);
    const double lo1 = sweep[0].get<double>() * ratio, hi1 = sweep[1].get<double>() * ratio;
    const std::string color = layer.value("color", "white");
    Motion motion(layer);
    // Two high-passes and two low-passes in a row make each edge of the band twice as steep as one
    // filter would.
    Biquad hp, lp, hp2, lp2;
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    const long first = std::lround(start * kRate), count = std::lround(env.Length() * kRate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / env.Length();
        // The edges move slowly, so new coefficients every 32 samples are enough and spare a sine,
        // a cosine and a power per sample. Sample 0 is included, so the filters are tuned before
        // their first use.
        if (i % 32 == 0) {
            const double lo = lo0 * std::pow(lo1 / lo0, u), hi = hi0 * std::pow(hi1 / hi0, u);
            hp.Set(true, lo);
            hp2.Set(true, lo);
            lp.Set(false, hi);
            lp2.Set(false, hi);
        }
        double x = rng.Signed();
        if (color == "pink") {
            // Three smoothed copies of the noise, each with a longer or shorter memory, add up to
            // roughly the pink slope.
            b0 = 0.99765 * b0 + x * 0.0990460;
            b1 = 0.96300 * b1 + x * 0.2965164;
            b2 = 0.57000 * b2 + x * 1.0526913;
            x = (b0 + b1 + b2 + x * 0.1848) * 0.25;
        } else if (color == "brown") {
            // A running sum with a leak: dividing by 1.02 stops it from drifting off. A constant
            // input of 1 would settle at 1, as (1 + 0.02) / 1.02 = 1.
            brown = (brown + 0.02 * x) / 1.02;
            x = brown * 3.5;
        }
        const double v = lp2.Run(lp.Run(hp2.Run(hp.Run(x))));
        Add(out, first + i, gain * 2.2 * env.At(t) * motion.At(t, rng) * v, wrap);
    }
}

// ---- babble: a character's voice saying syllables of no language with a line's melody

struct Look {
    double pitch = 260, syllable = 0.16, formants = 1, breath = 0.1;
    std::string vowels = "aeiou";
};
// A speaker missing from `voices` gets the default voice, and a speaker who leaves out some keys
// keeps the defaults for those.
Look LookOf(const json& voices, const std::string& who) {
    Look l;
    if (!voices.contains(who)) return l;
    const json& v = voices[who];
    l.pitch = v.value("pitch", l.pitch);
    l.syllable = v.value("syllable", l.syllable);
    l.formants = v.value("formants", l.formants);
    l.breath = v.value("breath", l.breath);
    l.vowels = v.value("vowels", l.vowels);
    return l;
}

// The centres of a vowel's three resonances in Hz, lowest first, before Babble scales them by the
// speaker's `formants`.
struct Vowel {
    double f[3];
};
Vowel VowelOf(char c) {
    switch (c) {
        case 'a':
            return {{800, 1250, 2600}};
        case 'e':
            return {{480, 1900, 2650}};
        case 'i':
            return {{330, 2300, 3000}};
        case 'o':
            return {{480, 850, 2500}};
        case 'u':
            return {{340, 700, 2400}};
        default:
            return {{280, 1700, 2700}};  // 'm': a hum through the nose
    }
}

// The melody of a mood: the pitch factor across the line (u in 0..1), and how each syllable moves.
struct Mood {
    double from = 1, to = 1, peak = 0;  // peak: a rise to the middle and back (wow)
    double bounce = 0.06;               // each syllable's own rise, fraction of pitch
    double speed = 1;                   // syllables per time, relative to the voice
    double legato = 0.75;               // share of each slot voiced
    double wobble = 0;                  // a shiver: fraction of pitch at 9 Hz
    double breathy = 0;                 // extra breath noise
    double lastLonger = 1;              // the last syllable's length, relative
    bool hum = false, smack = false, aspirate = false;
    int syllables = 4;
};
// Each list fills Mood by position, so a field added or moved there means changing every list
// here. For \"hooray\" the pitch climbs from 1.0 to 1.5 times the voice's own over three
// syllables, the last 1.8 times as long. An unknown name keeps the defaults.
Mood MoodOf(const std::string& name) {
    Mood m;
    if (name == "hooray")
        m = {1.0, 1.5, 0, 0.16, 1.15, 0.8, 0, 0, 1.8, false, false, false, 3};
    else if (name == "ohno")
        m = {1.35, 0.72, 0, -0.05, 0.75, 0.9, 0, 0.1, 1.6, false, false, false, 3};
    else if (name == "sleepy")
        m = {0.9, 0.72, 0, 0.02, 0.5, 1.0, 0, 0.25, 1.8, true, false, false, 3};
    else if (name == "yummy")
        m = {1.0, 1.0, 0.35, 0.1, 0.7, 0.95, 0, 0, 1.5, true, true, false, 3};
    else if (name == "wow")
        m = {0.95, 0.9, 0.55, 0.04, 0.7, 0.95, 0, 0.05, 2.4, false, false, false, 2};
    else if (name == "hot")
        m = {1.25, 1.6, 0, 0.2, 1.6, 0.6, 0, 0.15, 1.5, false, false, true, 3};
    else if (name == "cold")
        m = {1.05, 0.95, 0, 0.0, 0.8, 0.9, 0.07, 0.2, 1.4, false, false, false, 3};
    else if (name == "laugh")
        m = {1.3, 0.95, 0, -0.04, 1.9, 0.5, 0, 0.3, 1.0, false, false, true, 6};
    else if (name == "eww")
        m = {1.1, 0.78, 0, -0.08, 0.8, 0.85, 0, 0.05, 1.3, true, false, false, 2};
    else if (name == "sigh")
        m = {1.0, 0.6, 0, -0.05, 0.45, 1.0, 0, 0.9, 1.0, false, false, true, 1};
    else if (name == "cheerful")
        m = {1.0, 1.22, 0, 0.1, 1.0, 0.8, 0, 0, 1.3, false, false, false, 4};
    return m;
}

// Speaks the syllables one after another from `start`. Each draws its length, its vowel and
// perhaps a puff of breath, then sums harmonics of a moving pitch, shaped by the vowel's
// resonances, with some filtered breath noise.
void Babble(Buffer& out, const Look& look, const Mood& mood, int syllables, double start, double gain,
            bool wrap, Rng& rng) {
    const double slot = look.syllable / mood.speed;
    double t0 = start;
    double phase = 0;
    for (int s = 0; s < syllables; ++s) {
        const bool last = s == syllables - 1;
        // BabbleLength relies on the 1.15 at the top of this range when it sizes the buffer, so
        // the two must change together.
        const double len = slot * (last ? mood.lastLonger : 1) * rng.Range(0.85, 1.15);
        const double voiced = len * mood.legato;
        // A humming mood hums on even syllables and opens to a vowel on odd ones, so three
        // syllables go hum, vowel, hum; with one or two, all are hummed.
        const char vc =
            mood.hum && (s % 2 == 0 || syllables < 3)
                ? 'm'
                : look.vowels[static_cast<size_t>(rng.Next() * look.vowels.size()) % look.vowels.size()];
        const Vowel v = VowelOf(vc);
        // Where the syllable sits in the line: 0, 0.5 and 1 for three of them. A single one takes
        // the middle, which also avoids dividing by zero.
        const double u0 = syllables > 1 ? static_cast<double>(s) / (syllables - 1) : 0.5;
        // A consonant's puff of breath before the vowel.
        const bool puff = mood.aspirate || rng.Next() < 0.35;
        Biquad hp, lp;
        hp.Set(true, 1800 * look.formants);
        lp.Set(false, 6500);
        const long first = std::lround(t0 * kRate);
        if (puff) {
            const long n = std::lround(0.035 * kRate);
            for (long i = 0; i < n; ++i) {
                const double e = std::sin(std::numbers::pi * i / n);
                Add(out, first + i, gain * 0.35 * e * lp.Run(hp.Run(rng.Signed())), wrap);
            }
        }
        // The puff lasts 35 ms and the vowel enters after 25, so they overlap by 10 ms and leave
        // no gap.
        const long vfirst = first + (puff ? std::lround(0.025 * kRate) : 0);
        const long n = std::lround(voiced * kRate);
        double amps[40] = {};
        Biquad breathLp;
        breathLp.Set(false, 3000 * look.formants);
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate, w = t / voiced;
            // A syllable covers its own share of the line around u0, so the melody also moves
            // within it. The middle one of three runs from u = 0.33 to 0.67, while the first is
            // held at 0 for its first half by the clamp.
            const double u = std::clamp(u0 + (w - 0.5) / std::max(1, syllables), 0.0, 1.0);
            // Four factors on the voice's pitch: the glide across the line, the rise to the
            // middle, the syllable's own bounce and the shiver. The bounce peaks at 40% of the
            // syllable and is down to a fifth of its height at the end; a negative one dips
            // instead.
            double f = look.pitch * (mood.from + (mood.to - mood.from) * u) *
                       (1 + mood.peak * std::sin(std::numbers::pi * u)) *
                       (1 + mood.bounce * (w < 0.4 ? w / 0.4 : 1 - (w - 0.4) / 0.6 * 0.8)) *
                       (1 + mood.wobble * std::sin(kTau * 9 * t));
            // The harmonic levels cost far more than the pitch, so they are renewed only every 128
            // samples, starting with the first. Harmonics above 5500 Hz are muted: at a pitch of
            // 260 Hz the 21st (5460 Hz) is the last one heard.
            if (i % 128 == 0) {
                // The vowel's resonances shape the harmonics of the voice (a child-sized throat for Rude,
                // a rounder, bigger one for Tobbin: `formants` scales them).
                for (int k = 1; k < 40; ++k) {
                    double a = 0;
                    const double fk = f * k;
                    if (fk > 5500) {
                        amps[k] = 0;
                        continue;
                    }
                    for (int j = 0; j < 3; ++j) {
                        const double F = v.f[j] * look.formants, bw = (70.0 + 40 * j) * look.formants;
                        // Each resonance is at full weight on its centre and at half one `bw`
                        // away. The first weighs most, and the higher ones are wider and weaker.
                        a += (j == 0 ? 1.0 : j == 1 ? 0.6 : 0.25) / (1 + std::pow((fk - F) / bw, 2));
                    }
                    // The throat's own sound falls with each harmonic and is heard under the
                    // resonances, so the fundamental always carries the voice's pitch.
                    amps[k] = (0.35 + a) / std::pow(k, vc == 'm' ? 1.3 : 0.7) /
                              (1 + std::pow(fk / (3800 * look.formants), 4));  // no hard edge at the top
                }
            }
            phase += kTau * f / kRate;
            double x = 0;
            for (int k = 1; k < 40; ++k) {
                // Multiples of one shared phase keep the harmonics locked together while the pitch
                // moves.
                if (amps[k] > 0) x += amps[k] * std::sin(k * phase);
            }
            // Fades in over 20 ms and out over 50 ms, which keeps syllables free of clicks. Short
            // ones never reach full level: a \"laugh\" syllable of 0.16 / 1.9 * 0.5 = 0.042 s
            // peaks at about 0.44.
            const double env = std::min(1.0, t / 0.02) * std::min(1.0, (voiced - t) / 0.05) *
                               (mood.wobble > 0 ? 1 - 0.4 * (0.5 + 0.5 * std::sin(kTau * 9 * t)) : 1);
            const double breath = (look.breath + mood.breathy) * breathLp.Run(rng.Signed());
            Add(out, vfirst + i, gain * std::max(0.0, env) * (0.5 * x + breath), wrap);
        }
        // Moves on by the whole slot, not just its voiced part; what `legato` leaves over is the
        // pause before the next syllable.
        t0 += len;
    }
    if (mood.smack) {
        // A lip smack: a short bright click, then a tiny pop.
        const long first = std::lround((t0 + 0.05) * kRate);
        Biquad hp;
        hp.Set(true, 2500);
        for (long i = 0; i < std::lround(0.012 * kRate); ++i) {
            Add(out, first + i, gain * 0.9 * std::exp(-i / (0.002 * kRate)) * hp.Run(rng.Signed()), wrap);
        }
        for (long i = 0; i < std::lround(0.04 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // As the frequency term is itself multiplied by t, the pitch heard falls by 8000 Hz a
            // second: from 600 Hz to 280 Hz at the end of the 40 ms.
            Add(out, first + i, gain * 0.35 * std::exp(-t / 0.01) * std::sin(kTau * (600 - 4000 * t) * t),
                wrap);
        }
    }
}

// The seconds of babble a line takes, for sizing its buffer.
double BabbleLength(const Look& look, const Mood& mood, int syllables) {
    // An upper bound, with each slot at its longest. The extra 0.2 s has room for RenderVoice's
    // 0.04 s lead-in, the second voice's 0.02 s delay and a lip smack, which ends 0.09 s after the
    // last syllable.
    return look.syllable / mood.speed * (syllables - 1 + mood.lastLonger) * 1.15 + 0.2;
}

void VoiceLayer(Buffer& out, const json& line, const json& voices, double start, double gain, bool wrap,
                Rng& rng) {
    const std::string who = line.value("who", "both");
    const Mood mood = MoodOf(line.value("mood", "cheerful"));
    const int syllables = line.value("syllables", mood.syllables);
    // Two voices speak the same line, 20 ms apart and softer than one alone. They draw from the
    // same generator in turn, so their syllable lengths differ and they sound like a pair.
    if (who == "both") {
        Babble(out, LookOf(voices, "Rude"), mood, syllables, start, gain * 0.6, wrap, rng);
        Babble(out, LookOf(voices, "Tobbin"), mood, syllables, start + 0.02, gain * 0.6, wrap, rng);
    } else {
        Babble(out, LookOf(voices, who), mood, syllables, start, gain, wrap, rng);
    }
}

double VoiceLength(const json& line, const json& voices) {
    const std::string who = line.value("who", "both");
    const Mood mood = MoodOf(line.value("mood", "cheerful"));
    const int syllables = line.value("syllables", mood.syllables);
    // Two voices together are sized by Tobbin's syllables alone. This must pick the mood and the
    // syllable count just as VoiceLayer does.
    const Look look = LookOf(voices, who == "both" ? "Tobbin" : who);
    return BabbleLength(look, mood, syllables);
}

// Every repetition of a layer: `repeat` = [count, seconds apart], `jitter` seconds of random offset,
// `step` a pitch ratio per repetition, `spread` a random pitch fraction, `fade` a gain ratio per one.
void Layer(Buffer& out, const json& layer, const json& voices, bool wrap, Rng& rng) {
    const json repeat = layer.value("repeat", json::array({1, 0}));
    const int count = repeat[0];
    const double interval = repeat[1], jitter = layer.value("jitter", 0.0), step = layer.value("step", 1.0),
                 spread = layer.value("spread", 0.0), fade = layer.value("fade", 1.0),
                 at = layer.value("at", 0.0);
    double gain = layer.value("gain", 0.5);
    for (int i = 0; i < count; ++i) {
        // The jitter and spread draws happen even when both are 0, so setting one does not shift
        // the random numbers that follow.
        const double start = std::max(0.0, at + i * interval + jitter * rng.Next());
        const double ratio = std::pow(step, i) * (1 + spread * rng.Signed());
        // One layer may hold a tone, noise and babble at once, sharing start and gain. The pitch
        // ratio reaches only the first two, so `step` and `spread` leave babble as it is.
        if (layer.contains("tone")) Tone(out, layer, start, ratio, gain, wrap, rng);
        if (layer.contains("noise")) Noise(out, layer, start, ratio, gain, wrap, rng);
        if (layer.contains("babble")) VoiceLayer(out, layer["babble"], voices, start, gain, wrap, rng);
        gain *= fade;
    }
}

// ---- music

constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
// Note 69 is 440 Hz and each 12 notes double it, so note 60 is about 261.6 Hz.
double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}
// The semitone of scale degree `d` (0-based, any octave) above the root.
int Degree(int d) {
    // Rounds down for negative degrees, where a plain division would round toward zero. Degree -1
    // gives octave -1 and scale step 6, so 11 - 12 = -1, the semitone just below the root; degree
    // 9 gives 4 + 12 = 16.
    const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return kMajor[((d % 7) + 7) % 7] + 12 * octave;
}

void Note(Buffer& out, double start, double length, double freq, double gain, const std::string& shape,
          double attack = 0.01) {
    // The hold stops 0.05 s before `length` and the release takes 0.12 s, so a note rings 0.07 s
    // into the next one. A bell has almost no hold and fades over the whole length instead.
    json layer = {{"tone", {freq, freq}},
                  {"wave", shape},
                  {"env", {attack, std::max(0.0, length - attack - 0.05), 0.12}}};
    if (shape == "bell") layer["env"] = {0.003, 0.02, std::max(0.2, length)};
    // Tone draws random numbers only for a flutter, which this layer lacks, so notes leave the
    // track's own generator untouched.
    Rng unused{1};
    Tone(out, layer, start, 1, gain, true, unused);
}

// Builds each drum as a small layer: the kick is a tone falling from 150 to 45 Hz, the others are
// bursts of noise. An unknown kind stays silent.
void Drum(Buffer& out, const std::string& kind, double start, double gain, Rng& rng) {
    if (kind == "kick") {
        json k = {{"tone", {150, 45}}, {"env", {0.002, 0.03, 0.16}}};
        Tone(out, k, start, 1, gain, true, rng);
    } else if (kind == "snare" || kind == "clap") {
        json s = {{"noise", {900, 6000}}, {"env", {0.001, 0.01, kind == "clap" ? 0.09 : 0.13}}};
        Noise(out, s, start, 1, gain * 0.6, true, rng);
    } else if (kind == "hat") {
        json h = {{"noise", {6500, 14000}}, {"env", {0.001, 0.005, 0.035}}};
        Noise(out, h, start, 1, gain * 0.4, true, rng);
    } else if (kind == "shaker") {
        json h = {{"noise", {4000, 11000}}, {"env", {0.01, 0.01, 0.05}}};
        Noise(out, h, start, 1, gain * 0.3, true, rng);
    }
}

}  // namespace

uint64_t Seed(const std::string& name) {
    // The low bit is set so that a seed is never 0. The same name gives the same seed, and so the
    // same sound, on each run.
    return Engine::NameHash(name) | 1;
}

Buffer RenderSound(const json& design, const json& voices, uint64_t seed) {
    Rng rng{seed | 1};
    double length = design.value("length", 0.0);
    if (length <= 0) {
        const json layers = design.value("layers", json::array());
        for (const json& layer : layers) {
            const json repeat = layer.value("repeat", json::array({1, 0}));
            double len = Envelope::From(layer.value("env", json())).Length();
            if (layer.contains("babble")) len = VoiceLength(layer["babble"], voices);
            // A layer ends when its last repetition does, with the full jitter counted. Starting
            // at 0.1 s with three repeats 0.2 s apart and the default envelope of 0.205 s, that is
            // 0.1 + 0.4 + 0.205 = 0.705 s. A `length` in the design replaces all this and cuts
            // what runs past it.
            length = std::max(length, layer.value("at", 0.0) +
                                          (repeat[0].get<double>() - 1) * repeat[1].get<double>() +
                                          layer.value("jitter", 0.0) + len);
        }
    }
    Buffer out(static_cast<size_t>(std::max(0.01, length) * kRate), 0.0f);
    const json layers = design.value("layers", json::array());
    for (const json& layer : layers) Layer(out, layer, voices, false, rng);
    // A few milliseconds of fade at the end, so a cut layer never clicks.
    const size_t fade = std::min(out.size(), static_cast<size_t>(0.005 * kRate));
    // Counts back from the end, so the last sample is multiplied by 0. A buffer shorter than 5 ms
    // is faded over its whole length.
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    return out;
}

Buffer RenderVoice(const json& line, const json& voices, uint64_t seed) {
    Rng rng{seed | 1};
    Buffer out(static_cast<size_t>(VoiceLength(line, voices) * kRate), 0.0f);
    VoiceLayer(out, line, voices, 0.04, 0.5, false, rng);
    return out;
}

// Composes a loop bar by bar: chords, then for each beat the bass, tune, drums and bubbles. The
// buffer is exactly the bars long, 8 s for four bars of four beats at 120 bpm, and all parts are
// added with wrapping, so tails past the end sound at the start and the loop closes smoothly.
Buffer RenderMusic(const json& track, uint64_t seed) {
    Rng rng{seed | 1};
    const double bpm = track.value("bpm", 110.0), beat = 60.0 / bpm;
    const int meter = track.value("meter", 4), bars = track.value("bars", 4);
    const double bar = beat * meter;
    Buffer out(static_cast<size_t>(std::lround(bar * bars * kRate)), 0.0f);
    const int root = track.value("root", 60);
    const json chords = track.value("chords", json::array({0, 4, 5, 3}));
    const std::string lead = track.value("lead", "triangle"), bass = track.value("bass", "bounce"),
                      drums = track.value("drums", "pop"), extra = track.value("extra", "");
    const double swingDensity = track.value("density", 0.7);
    int melody = 7;  // scale degree of the tune, above the root
    for (int b = 0; b < bars; ++b) {
        // The chord list repeats when there are more bars than chords.
        const int chord = chords[static_cast<size_t>(b) % chords.size()];
        const double t0 = b * bar;
        // Chords under everything: soft and long.
        for (int k = 0; k < 3; ++k) {
            // Every other scale degree from the chord's own makes a triad, an octave below the
            // root. With root 60, chord 4 gives degrees 4, 6 and 8, so notes 55, 59 and 62.
            Note(out, t0, bar, Midi(root - 12 + Degree(chord + 2 * k)), track.value("pad", 0.05), "triangle",
                 0.08);
        }
        for (int s = 0; s < meter; ++s) {
            const double t = t0 + s * beat;
            // The bass line.
            const double rootHz = Midi(root - 24 + Degree(chord));
            if (bass == "bounce") {
                // Odd beats play the fifth above, at 1.5 times the frequency.
                Note(out, t, beat * 0.45, s % 2 == 0 ? rootHz : rootHz * 1.5, 0.22, "triangle");
            } else if (bass == "walk") {
                Note(out, t, beat * 0.5, Midi(root - 24 + Degree(chord + s)), 0.2, "triangle");
                Note(out, t + beat / 2, beat * 0.4, rootHz, 0.14, "triangle");
            } else if (bass == "dance") {
                Note(out, t + beat / 2, beat * 0.4, rootHz * 2, 0.2, "saw");
                Note(out, t, beat * 0.3, rootHz, 0.2, "triangle");
            } else if (s == 0) {
                Note(out, t, bar * 0.95, rootHz, 0.16, "sine", 0.05);  // soft: one long note a bar
            }
            // The tune: chord notes on the strong beats, steps between, a rest now and then.
            for (int half = 0; half < 2; ++half) {
                // A bell tune rings long, so 60% of its off-beat steps are left out before the
                // density is even considered.
                if (half == 1 && lead == "bell" && rng.Next() < 0.6) continue;
                // The first step of a bar always plays, whatever is drawn, so the tune meets each
                // new chord.
                if (rng.Next() > swingDensity && !(s == 0 && half == 0)) continue;
                if (s == 0 && half == 0) {
                    // Lands on the chord's root, third or fifth an octave up: for chord 4 that is
                    // degree 11, 13 or 15.
                    melody = chord + 7 + 2 * static_cast<int>(rng.Next() * 3);
                } else {
                    // Rounds to a step of -2 to 2 degrees from the last note played. The clamp
                    // keeps the tune from wandering off, and also pulls a high start such as 15
                    // back to 13 or below.
                    melody += static_cast<int>(std::lround(rng.Range(-2.4, 2.4)));
                    melody = std::clamp(melody, 4, 13);
                }
                const double len = beat / 2 * (lead == "bell" ? 2.5 : 0.9);
                Note(out, t + half * beat / 2, len, Midi(root + Degree(melody)), track.value("leadGain", 0.2),
                     lead);
            }
            // The beat.
            if (drums == "pop") {
                // Noise drums draw a number per sample from the generator the tune uses, so
                // another drum pattern also changes the melody after it.
                if (s % 2 == 0) Drum(out, "kick", t, 0.5, rng);
                if (s % 2 == 1) Drum(out, "snare", t, 0.35, rng);
                Drum(out, "hat", t + beat / 2, 0.3, rng);
            } else if (drums == "dance") {
                Drum(out, "kick", t, 0.6, rng);
                if (s % 2 == 1) Drum(out, "clap", t, 0.4, rng);
                Drum(out, "hat", t + beat / 2, 0.45, rng);
                Drum(out, "hat", t + beat / 4 * 3, 0.2, rng);
            } else if (drums == "shaker") {
                if (s % 2 == 0) Drum(out, "kick", t, 0.4, rng);
                for (int q = 0; q < 4; ++q) Drum(out, "shaker", t + q * beat / 4, q == 0 ? 0.5 : 0.3, rng);
            } else if (drums == "soft") {
                if (s == 0) Drum(out, "kick", t, 0.25, rng);
            }
            // Bubbles rising through the bath tune.
            if (extra == "bubbles" && rng.Next() < 0.7) {
                json bubble = {{"tone", {500, 1400}}, {"env", {0.004, 0.02, 0.05}}};
                // The ratio shifts the whole glide, from 400 to 1120 Hz at its lowest up to 800 to
                // 2240 Hz.
                Tone(out, bubble, t + beat * rng.Range(0.25, 0.75), rng.Range(0.8, 1.6), 0.12, true, rng);
            }
        }
    }
    return out;
}

void Normalize(Buffer& samples, float peak) {
    float top = 0;
    for (float s : samples) top = std::max(top, std::abs(s));
    if (top <= 0) return;
    const float k = peak / top;
    for (float& s : samples) s *= k;
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto put = [&](uint32_t v, int bytes) {
        // Writes the lowest byte first, as WAV wants, whatever the byte order of the machine.
        for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 36 bytes of header remain, then the
    // samples.
    put(36 + data, 4);
    f.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    f.write("data", 4);
    put(data, 4);
    for (float s : samples) {
        // Clamped before the conversion, because a value beyond 16 bits would wrap around to the
        // opposite sign.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put(static_cast<uint16_t>(v), 2);
    }
    return static_cast<bool>(f);
}

// Returns the number of files written, or -1 with the reason in `error`. Files are written one by
// one, so those finished before a failure stay on disk.
int RenderAll(const std::filesystem::path& designs, const std::filesystem::path& outDir, std::string& error) {
    std::ifstream in(designs);
    if (!in) {
        error = "cannot read " + designs.string();
        return -1;
    }
    // The flags make a syntax error come back as a discarded value instead of an exception, and
    // allow comments in the designs.
    json all = json::parse(in, nullptr, false, true);
    if (all.is_discarded()) {
        error = designs.string() + " is not valid JSON";
        return -1;
    }
    const json voices = all.value("voices", json::object());
    // Peaks (of full scale) per kind: every file leaves headroom, music the most, as it sits under all.
    const float soundPeak = all.value("soundPeak", 0.7f), voicePeak = all.value("voicePeak", 0.7f),
                musicPeak = all.value("musicPeak", 0.5f);
    int written = 0;
    auto write = [&](const char* folder, const std::string& name, Buffer samples, float peak) {
        Normalize(samples, peak);
        std::error_code ec;
        // A failure here is not reported by itself; it shows when WriteWav cannot open its file.
        std::filesystem::create_directories(outDir / folder, ec);
        if (!WriteWav(outDir / folder / (name + ".wav"), samples)) {
            error = "cannot write " + (outDir / folder / (name + ".wav")).string();
            return false;
        }
        ++written;
        return true;
    };
    const json sounds = all.value("sounds", json::object()), lines = all.value("voicelines", json::object()),
               music = all.value("music", json::object());
    // The renderers read values without checking their types, so a wrong one, such as text for a
    // number, throws from deep inside and is turned into an error message here.
    try {
        for (const auto& [name, design] : sounds.items()) {
            if (!write("sounds", name, RenderSound(design, voices, Seed(name)), soundPeak)) return -1;
        }
        for (const auto& [name, line] : lines.items()) {
            if (!write("voices", name, RenderVoice(line, voices, Seed(name)), voicePeak)) return -1;
        }
        for (const auto& [name, track] : music.items()) {
            if (!write("music", name, RenderMusic(track, Seed(name)), musicPeak)) return -1;
        }
    } catch (const json::exception& e) {
        error = std::string("a design is malformed: ") + e.what();
        return -1;
    }
    return written;
}

}  // namespace SoundSynth
