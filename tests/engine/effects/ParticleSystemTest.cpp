/*
 * Checks a particle system from emission to the death of the last particle, and the quads made
 * from its live particles. Each test fills in a definition, makes a system from it, and either
 * plays it over frames or emits a fixed number directly, which needs no Play. Stop times gather in
 * the fixture, so a test can see both when a system reported its end and how often.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/effects/ParticleSystem.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

class ParticleSystemTest : public Testing::TestWorld {
protected:
    // Takes the definition by value, so a test can go on changing its own copy and make further
    // systems without touching the earlier ones.
    ParticleSystem* Make(ParticleDef def) {
        auto* ps = Node::Create("Effect")->AddComponent<ParticleSystem>();
        ps->def = std::move(def);
        ps->OnSystemStopped.Add([this] { stops.push_back(Now()); });
        return ps;
    }
    std::vector<double> stops;
};

TEST_F(ParticleSystemTest, ABurstEmitsItsCountAndTheStopIsReportedOnceTheLastDies) {
    ParticleDef def;
    def.rateOverTime = 0;
    // Twelve particles at time 0. With the rate at 0 nothing else is emitted, so the count is
    // exact.
    def.bursts = {{0, 12}};
    def.duration = 0.2f;
    def.startLifetime = 1;
    auto* ps = Make(def);
    ps->Play();
    Step();
    EXPECT_EQ(ps->ParticleCount(), 12u);
    RunFor(0.5);
    EXPECT_FALSE(ps->IsEmitting());  // the cycle is over
    // Playing lasts longer than emitting: the 0.2 s cycle has ended, but the particles live for 1
    // s.
    EXPECT_TRUE(ps->IsPlaying());    // but particles live on
    EXPECT_TRUE(stops.empty());
    RunFor(1);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0], 1.0 + 1.0 / 60, 1.5 / 60);  // born in the first frame, dead a lifetime later
    // A further second shows that the stop is not reported again.
    RunFor(1);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(ParticleSystemTest, TheRateEmitsOverTheDurationAndALoopKeepsGoing) {
    struct Case {
        bool loop;
        double runFor;
        size_t expected;
    };
    // 20 a second gives 20 over a single 1 s cycle and 60 over 3 s of looping.
    for (Case c : {Case{false, 3, 20}, Case{true, 3, 60}}) {
        ParticleDef def;
        def.rateOverTime = 20;
        def.duration = 1;
        def.loop = c.loop;
        // Far longer than the run, so none die and the live count equals the number emitted.
        def.startLifetime = 100;
        auto* ps = Make(def);
        ps->Play();
        RunFor(c.runFor);
        EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), static_cast<double>(c.expected), 1.0) << c.loop;
        EXPECT_EQ(ps->IsEmitting(), c.loop);
        // Removes the system before the next case, so that only one runs at a time.
        Destroy(ps->GetNode());
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesFinish) {
    ParticleDef def;
    def.rateOverTime = 50;
    def.loop = true;
    def.startLifetime = 0.5f;
    auto* ps = Make(def);
    ps->Play();
    RunFor(1);
    const size_t live = ps->ParticleCount();
    // 50 a second with a life of 0.5 s settles at about 25 alive; 15 leaves plenty of room.
    EXPECT_GT(live, 15u);
    ps->Stop();
    Step();
    // With emission over, the number can only fall, and the stop is not yet reported while some
    // are alive.
    EXPECT_LE(ps->ParticleCount(), live);
    EXPECT_TRUE(stops.empty());
    // Just longer than one lifetime, so even the youngest particle has died.
    RunFor(0.6);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(ParticleSystemTest, StartValuesComeFromTheirRanges) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSize = {0.1f, 0.3f};
    def.startLifetime = {1, 2};
    def.startSpeed = 0;
    def.maxParticles = 100;
    auto* ps = Make(def);
    // Asks for more than maxParticles allows; the surplus is dropped.
    ps->Emit(500);
    ASSERT_EQ(ps->ParticleCount(), 100u);  // capped
    // Start beyond the opposite ends of the range, so the first particle replaces both.
    float lo = 1, hi = 0;
    for (const Particle& p : ps->Particles()) {
        lo = std::min(lo, p.size);
        hi = std::max(hi, p.size);
        EXPECT_GE(p.lifetime, 1);
        EXPECT_LE(p.lifetime, 2);
    }
    EXPECT_GE(lo, 0.1f);
    EXPECT_LE(hi, 0.3f);
    // Each bound cuts off a quarter of the range. If sizes are spread evenly, the odds that all
    // 100 miss a quarter are far below one in a billion.
    EXPECT_LT(lo, 0.15f);  // the range is actually sampled
    EXPECT_GT(hi, 0.25f);
}

TEST_F(ParticleSystemTest, ShapesPlaceParticlesInsideThem) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSpeed = 0;
    def.shape = EmitShape::Circle;
    def.radius = 2;
    auto* circle = Make(def);
    circle->Emit(200);
    for (const Particle& p : circle->Particles()) EXPECT_LE(p.position.Length(), 2 + 1e-4);
    def.shape = EmitShape::Box;
    // Full width and height, so positions reach 2 and 0.5 either side of the centre.
    def.boxSize = {4, 1};
    auto* box = Make(def);
    box->Emit(200);
    for (const Particle& p : box->Particles()) {
        EXPECT_LE(std::abs(p.position.x), 2 + 1e-4);
        EXPECT_LE(std::abs(p.position.y), 0.5 + 1e-4);
    }
    def.shape = EmitShape::Cone;
    def.coneAngle = 10;
    def.startSpeed = 1;
    auto* cone = Make(def);
    cone->Emit(200);
    // At speed 1 the y velocity is the cosine of the angle from straight up. A 10 degree cone
    // keeps it at 0.985 or more; the limit at 10.5 degrees is 0.983.
    for (const Particle& p : cone->Particles()) EXPECT_GT(p.velocity.y, std::cos(10.5f * kDeg2Rad));
}

TEST_F(ParticleSystemTest, GravityBendsTheFlight) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSpeed = 0;
    def.gravity = {0, -10};
    def.startLifetime = 5;
    auto* ps = Make(def);
    ps->Emit(1);
    RunFor(1);
    // After 1 s the speed is 10 * 1 and the fall is 10 / 2 = 5; the tolerance covers summing in
    // frame steps.
    EXPECT_NEAR(ps->Particles()[0].velocity.y, -10, 0.3);
    EXPECT_NEAR(ps->Particles()[0].position.y, -5, 0.3);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheNodeAndWorldParticlesStayBehind) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSpeed = 0;
    def.startLifetime = 5;
    // Made before the space is changed below, so this one keeps the default.
    auto* local = Make(def);
    def.space = SimulationSpace::World;
    auto* world = Make(def);
    local->Emit(1);
    world->Emit(1);
    // Both particles were emitted at the origin; the nodes move afterwards and no frame is run, so
    // the quads alone must show the difference.
    local->GetNode()->SetPosition({3, 0, 0});
    world->GetNode()->SetPosition({3, 0, 0});
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre whatever the size
    // or rotation.
    auto centre = [](ParticleSystem* ps) {
        const auto& q = ps->Quads()[0];
        return (q.corners[0] + q.corners[2]) * 0.5f;
    };
    EXPECT_NEAR(centre(local).x, 3, 1e-4);
    EXPECT_NEAR(centre(world).x, 0, 1e-4);
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLifetime) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSpeed = 0;
    def.startSize = 1;
    def.startLifetime = 2;
    def.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    def.sizeOverLifetimeEnd = 0;
    auto* ps = Make(def);
    ps->Emit(1);
    // Half of the 2 s life: alpha is half way from 1 to 0, and the side is half of the start size
    // 1.
    RunFor(1);
    const SpriteQuad& q = ps->Quads()[0];
    EXPECT_NEAR(q.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(Vec2::Distance(q.corners[0], q.corners[1]), 0.5f, 0.02f);
}

// The quads are posed once and kept while nothing that shapes them changes; each such change shows in
// the next call.
TEST_F(ParticleSystemTest, QuadsFollowEveryChangeThatShapesThem) {
    ParticleDef def;
    def.rateOverTime = 0;
    def.startSpeed = 0;
    def.startSize = 1;
    def.startLifetime = 10;
    auto* ps = Make(def);
    ps->Emit(1);
    // Asks for the quads anew on every call, since that call is what must notice a change.
    auto centre = [&] {
        const SpriteQuad& q = ps->Quads()[0];
        return (q.corners[0] + q.corners[2]) * 0.5f;
    };
    EXPECT_NEAR(centre().x, 0, 1e-5);
    EXPECT_EQ(ps->Quads().front().color, Color::White());

    ps->GetNode()->SetPosition({2, 0, 0});
    EXPECT_NEAR(centre().x, 2, 1e-5);  // the node moved
    ps->def.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    // Moves the system on by hand, with no frames: 5 of 10 s, so alpha is half way from 1 to 0.
    ps->Simulate(5);  // half its life
    EXPECT_NEAR(ps->Quads().front().color.a, 0.5f, 1e-4);
    ps->def.colorOverLifetimeStart = Color(0, 0, 0, 1);
    // Red now goes from 0 to 1, so it is 0.5 at half life.
    EXPECT_NEAR(ps->Quads().front().color.r, 0.5f, 1e-4);  // a setting changed, nothing else
    ps->def.sizeOverLifetimeEnd = 3;                       // half way: twice the start size
    // The size factor is half way from 1 to 3, which makes the side 2.
    const SpriteQuad& q = ps->Quads().front();
    EXPECT_NEAR(Vec2::Distance(q.corners[0], q.corners[1]), 2, 1e-4);
    ps->def.picture = "Star";
    EXPECT_EQ(ps->Quads().front().picture, "Star");
    ps->Emit(1);
    ASSERT_EQ(ps->Quads().size(), 2u);
    EXPECT_EQ(ps->Quads()[1].picture, "Star");  // a quad added since shows the picture too
    // After a clear the quads are built up from nothing, and the new one must still carry the
    // picture set earlier.
    ps->Clear();
    EXPECT_TRUE(ps->Quads().empty());
    ps->Emit(1);
    ASSERT_EQ(ps->Quads().size(), 1u);
    EXPECT_EQ(ps->Quads()[0].picture, "Star");
}
