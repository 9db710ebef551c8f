// ParticleSystem: a component that emits, simulates and poses particles as SpriteQuads. Its settings are a
// plain ParticleDef (the effect template's data); each start value is a constant or a random range drawn
// from Engine::Random. Units: world units, seconds (scaled game time), degrees.
//
// Play starts emitting; Stop ends emission and lets live particles finish; once stopped and empty the
// system raises OnSystemStopped exactly once (the "notify" stop action).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/effects/SpriteQuad.h"

namespace Engine {

// A constant (min == max) or a uniform range.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Sample() const;
};
struct ColorRange {
    Color min, max;
    ColorRange() = default;
    ColorRange(Color c) : min(c), max(c) {}  // NOLINT: a constant
    ColorRange(Color lo, Color hi) : min(lo), max(hi) {}
    Color Sample() const;  // one random mix of the two ends
};

struct Burst {
    float time = 0;  // seconds into each cycle of the system
    int count = 10;
};

enum class EmitShape { Point, Circle, Cone, Box };
enum class SimulationSpace { Local, World };

struct ParticleDef {
    std::string picture = "Particle";
    float duration = 1;  // seconds of one emission cycle
    bool loop = false;
    float startDelay = 0;
    FloatRange startLifetime = 1;
    FloatRange startSpeed = 2;       // world units per second
    FloatRange startSize = 0.2f;     // world units
    FloatRange startRotation = 0;    // degrees
    FloatRange angularVelocity = 0;  // degrees per second
    ColorRange startColor;
    Vec2 gravity{0, 0};  // world units per second squared
    int maxParticles = 1000;

    float rateOverTime = 10;  // particles per second
    std::vector<Burst> bursts;

    EmitShape shape = EmitShape::Point;
    float radius = 0.5f;   // circle and cone: world units
    float coneAngle = 25;  // cone: half-angle in degrees around the up direction
    Vec2 boxSize{1, 1};    // box: world units
    float direction = 90;  // point and box: emission direction in degrees (90 is up)
    float spread = 360;    // point and box: full spread of directions, degrees

    // Over each particle's life: colour from the start colour times colourStart to times colourEnd, size
    // from sizeStart to sizeEnd times the start size.
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float sizeOverLifetimeStart = 1;
    float sizeOverLifetimeEnd = 1;

    SimulationSpace space = SimulationSpace::Local;
    bool playOnAwake = false;
    SortingKey sorting;
};

struct Particle {
    Vec2 position;  // local space, or world space for SimulationSpace::World
    Vec2 velocity;
    float rotation = 0;
    float angularVelocity = 0;
    float size = 0;
    Color color;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    // A copy has the same settings, no particles, no listeners and is not playing.
    ParticleSystem(const ParticleSystem& other) : Component(other), def(other.def) {}

    ParticleDef def;

    void Play();
    // Ends emission; live particles finish their lives, then OnSystemStopped is raised.
    void Stop();
    // Stops and removes every particle at once (no notification).
    void Clear();
    // Emitting, or live particles remain.
    bool IsPlaying() const { return playing_ || !particles_.empty(); }
    bool IsEmitting() const { return playing_; }
    size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    void Emit(int count);

    // Advances by `deltaSeconds`; Update calls it with the scaled frame time.
    void Simulate(float deltaSeconds);
    // World-space quads of the live particles. Posed again only when the particles, the node's
    // placement or the settings that shape them have changed since the last call.
    const std::vector<SpriteQuad>& Quads();

    Event<> OnSystemStopped;

protected:
    void Awake() override;
    void Update() override { Simulate(Time::DeltaTime()); }

private:
    void EmitOne();
    Vec2 NodeOrigin() const;

    std::vector<Particle> particles_;
    std::vector<SpriteQuad> quads_;
    // What quads_ were posed from.
    struct Posed {
        uint64_t version = ~0ull;
        Vec3 origin, ex, ey;
        std::string picture;
        Color colorStart, colorEnd;
        float sizeStart = 0, sizeEnd = 0;
        bool operator==(const Posed&) const = default;
    } posed_;
    uint64_t version_ = 0;  // bumped whenever particles_ changes
    bool playing_ = false;
    bool notifyPending_ = false;
    float cycleTime_ = 0;  // seconds into the current cycle (after the start delay)
    float delayLeft_ = 0;
    float emitCarry_ = 0;  // fractional particles owed by the rate
};

}  // namespace Engine
