/*
 * Runs particles from birth to drawn quads. Simulate ages and moves the live ones, removes the
 * expired, then walks the emission cycle, where the rate and the bursts both go through Emit.
 * Quads turns the result into world-space corners and caches them against a version number, which
 * has to be bumped by whatever changes the particles. Playing and having live particles are
 * separate conditions, and the stop event waits for both to end.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"

namespace Engine {

float FloatRange::Sample() const {
    return min == max ? min : Random::Range(min, max);
}

Color ColorRange::Sample() const {
    return min == max ? min : Color::Lerp(min, max, Random::Value());
}

void ParticleSystem::Awake() {
    if (def.playOnAwake) Play();
}

void ParticleSystem::Play() {
    // A call while emitting changes nothing; after Stop it restarts the cycle and the delay but
    // keeps the live particles.
    if (playing_) return;
    playing_ = true;
    notifyPending_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    delayLeft_ = def.startDelay;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    playing_ = false;
    notifyPending_ = false;
    particles_.clear();
    ++version_;
}

Vec2 ParticleSystem::NodeOrigin() const {
    Node* node = GetNode();
    return node ? node->Position().xy() : Vec2{};
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap a birth is dropped, not postponed: the caller has already counted it.
    if (static_cast<int>(particles_.size()) >= def.maxParticles) return;
    Particle p;
    Vec2 offset;
    float angle = 0;  // degrees
    switch (def.shape) {
        case EmitShape::Point:
        case EmitShape::Box:
            angle = def.direction + Random::Range(-0.5f, 0.5f) * def.spread;
            if (def.shape == EmitShape::Box) {
                offset = {Random::Range(-0.5f, 0.5f) * def.boxSize.x,
                          Random::Range(-0.5f, 0.5f) * def.boxSize.y};
            }
            break;
        case EmitShape::Circle: {
            angle = Random::Range(0.0f, 360.0f);
            // The square root spreads births evenly over the disc: a quarter of them fall within
            // half the radius, which holds a quarter of the area. The shared angle makes particles
            // fly straight out from the centre.
            const float r = def.radius * std::sqrt(Random::Value());
            offset = {std::cos(angle * kDeg2Rad) * r, std::sin(angle * kDeg2Rad) * r};
            break;
        }
        case EmitShape::Cone:
            angle = 90 + Random::Range(-def.coneAngle, def.coneAngle);
            offset = {Random::Range(-def.radius, def.radius), 0};
            break;
    }
    const float speed = def.startSpeed.Sample();
    p.position = offset;
    p.velocity = {std::cos(angle * kDeg2Rad) * speed, std::sin(angle * kDeg2Rad) * speed};
    if (def.space == SimulationSpace::World) p.position += NodeOrigin();
    // Kept above zero because Quads divides age by lifetime.
    p.lifetime = std::max(def.startLifetime.Sample(), 1e-4f);
    p.size = def.startSize.Sample();
    p.rotation = def.startRotation.Sample();
    p.angularVelocity = def.angularVelocity.Sample();
    p.color = def.startColor.Sample();
    particles_.push_back(p);
    ++version_;
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (deltaSeconds < 0) deltaSeconds = 0;
    ++version_;
    // Age and move first, so a particle born this frame shows at its birth point.
    for (Particle& p : particles_) {
        p.age += deltaSeconds;
        p.velocity += def.gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
        p.rotation += p.angularVelocity * deltaSeconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_) {
        float dt = deltaSeconds;
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, dt);
            delayLeft_ -= used;
            dt -= used;
        }
        // A minimum length makes each pass of the loop below use up time, even for a duration of
        // zero.
        const float duration = std::max(def.duration, 1e-3f);
        // Walk the cycles this frame spans, emitting the rate and the bursts of each part.
        while (playing_ && dt > 0) {
            const float step = std::min(dt, duration - cycleTime_);
            const float from = cycleTime_, to = cycleTime_ + step;
            for (const Burst& b : def.bursts) {
                // The range is half-open, so a burst on the border of two steps fires once. The
                // end of the cycle is included, or a burst set exactly at the duration would never
                // fire.
                if (b.time >= from && (b.time < to || (to >= duration && b.time <= duration))) Emit(b.count);
            }
            emitCarry_ += def.rateOverTime * step;
            const int whole = static_cast<int>(emitCarry_);
            // The fraction carries over: 10 per second over 0.25 s owes 2.5, so 2 are born now and
            // 3 in the next such step.
            emitCarry_ -= static_cast<float>(whole);
            Emit(whole);
            cycleTime_ = to;
            dt -= step;
            if (cycleTime_ >= duration) {
                if (def.loop) {
                    cycleTime_ = 0;
                } else {
                    playing_ = false;
                }
            }
        }
    }
    // Only Play arms the flag, so particles from a bare Emit end without an event. It is cleared
    // before the call, so a listener can Play again and arm it anew.
    if (!playing_ && particles_.empty() && notifyPending_) {
        notifyPending_ = false;
        OnSystemStopped.Invoke();
    }
}

const std::vector<SpriteQuad>& ParticleSystem::Quads() {
    Vec3 origin, ex{1, 0, 0}, ey{0, 1, 0};
    Node* node = GetNode();
    // World-space particles keep the identity axes, as their positions already include the node's
    // origin from birth.
    if (node != nullptr && def.space == SimulationSpace::Local) {
        origin = node->TransformPoint({0, 0, 0});
        ex = node->TransformPoint({1, 0, 0}) - origin;
        ey = node->TransformPoint({0, 1, 0}) - origin;
    }
    // Holds the inputs that shape the quads; a new setting used in the posing below must be added
    // here, or its change would show stale quads.
    Posed now{version_,
              origin,
              ex,
              ey,
              def.picture,
              def.colorOverLifetimeStart,
              def.colorOverLifetimeEnd,
              def.sizeOverLifetimeStart,
              def.sizeOverLifetimeEnd};
    if (now == posed_) return quads_;
    // Every quad already there shows the posed picture; only new ones, or all for a new picture, take it.
    const size_t named = now.picture == posed_.picture ? std::min(quads_.size(), particles_.size()) : 0;
    posed_ = std::move(now);
    quads_.resize(particles_.size());
    for (size_t i = named; i < quads_.size(); ++i) quads_[i].picture = def.picture;
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const float life = p.age / p.lifetime;
        const float size = p.size * Lerp(def.sizeOverLifetimeStart, def.sizeOverLifetimeEnd, life) * 0.5f;
        const Color tint = Color::Lerp(def.colorOverLifetimeStart, def.colorOverLifetimeEnd, life);
        const float r = p.rotation * kDeg2Rad;
        // Half-side vectors of the rotated square: size 0.2 gives 0.1 each way. The corners then
        // run anticlockwise from bottom-left.
        const Vec2 u{std::cos(r) * size, std::sin(r) * size}, v{-u.y, u.x};
        auto world = [&](Vec2 q) {
            return Vec2{origin.x + ex.x * q.x + ey.x * q.y, origin.y + ex.y * q.x + ey.y * q.y};
        };
        SpriteQuad& quad = quads_[i];
        quad.corners = {world(p.position - u - v), world(p.position + u - v), world(p.position + u + v),
                        world(p.position - u + v)};
        quad.color = {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        quad.order = static_cast<int>(i);
    }
    return quads_;
}

}  // namespace Engine
