// 64 skeletons of 30 bones, each playing a looping animation that keys every bone. Two figures, each
// ms_per_frame: animated and posed into world-space quads; and the same posed and drawn through the draw
// list into a 1280x720 offscreen target (the target: under 2 ms).
#include <benchmark/benchmark.h>

#include "bench/FrameBench.h"

#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/skeleton/SkeletonComponent.h"

namespace {

// A chain-and-fan skeleton: 30 bones, one slot per bone, one animation rotating, moving and scaling each.
std::shared_ptr<Engine::SkeletonData> ThirtyBones() {
    auto d = std::make_shared<Engine::SkeletonData>();
    d->name = "Bench";
    Engine::AnimationData anim;
    anim.name = "move";
    anim.duration = 2;
    for (int i = 0; i < 30; ++i) {
        Engine::BoneData b;
        b.name = Engine::Format("b{0}", i);
        b.parent = i == 0 ? -1 : (i - 1) / 2;
        b.x = 0.2f;
        b.rotation = static_cast<float>(i * 7);
        d->bones.push_back(b);
        d->slots.push_back({b.name, i, "part", Engine::Color::White()});
        Engine::BoneTimeline line;
        line.bone = i;
        line.rotate = {{0, 0}, {1, 20}, {2, 0}};
        line.translate = {{0, {0, 0}}, {1, {0.1f, 0.05f}}, {2, {0, 0}}};
        line.scale = {{0, {1, 1}}, {1, {1.1f, 0.9f}}, {2, {1, 1}}};
        anim.bones.push_back(line);
    }
    d->attachments["part"] = {"part", "Bench/part", 0.1f, 0, 0, 0.3f, 0.2f};
    d->animations.push_back(anim);
    return d;
}

void Run64Skeletons(benchmark::State& state, bool draw) {
    Engine::Log::SetEcho(false);
    Engine::World world;
    auto target = Bench::DrawOffscreen(world, draw);
    auto data = ThirtyBones();
    for (int i = 0; i < 64; ++i) {
        Engine::Node* n = Engine::Node::Create("s");
        n->SetPosition({static_cast<float>(i % 8), static_cast<float>(i / 8), 0});
        auto* s = n->AddComponent<Engine::WorldSkeleton>();
        if (draw) n->AddComponent<Engine::SkeletonDrawer>();
        s->SetData(data);
        s->GetAnimationState()->SetAnimation(0, "move", true);
    }
    world.Step();
    const double ms = Bench::TimeFrames(state, world);
    size_t quads = 0;
    for (auto* s : world.FindObjectsOfType<Engine::WorldSkeleton>()) quads += s->Posed().size();
    state.counters["ms_per_frame"] = ms;
    state.counters["quads"] = static_cast<double>(quads);
}

void BM_Pose64SkeletonsOf30Bones(benchmark::State& state) {
    Run64Skeletons(state, false);
}
void BM_PoseAndDraw64SkeletonsOf30Bones(benchmark::State& state) {
    Run64Skeletons(state, true);
}

}  // namespace

BENCHMARK(BM_Pose64SkeletonsOf30Bones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoseAndDraw64SkeletonsOf30Bones)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
