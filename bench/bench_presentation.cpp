// The presentation's share of a frame for a scene of 5,000 nodes in 50 camera canvases (each canvas: a
// root, 9 panels, 90 images; every third panel fades through a canvas group, one panel per canvas clips
// its images with a mask). Per frame: refresh the canvases, then build the sorted draw list (no
// rasterising), and a raycast at a point no graphic covers, which reads every graphic.
//
// Two ways in one run: through the presentation's index, and through a search of the whole tree each
// frame (the way frames were built before the index: every canvas and drawable found by type, every
// canvas's subtree walked for its graphics, groups and masks). Prints search_us_per_frame,
// index_us_per_frame and search_over_index (target: at least 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr int kCanvases = 50, kPanels = 9, kImagesPerPanel = 10;

void BuildScene() {
    Engine::Node* cam = Engine::Node::Create("Main Camera");
    cam->AddComponent<Engine::Camera>();
    for (int c = 0; c < kCanvases; ++c) {
        Engine::Node* root = Engine::Node::Create("Canvas");
        auto* canvas = root->AddComponent<Engine::Canvas>();
        canvas->sortingOrder = c % 5;
        root->AddComponent<Engine::CanvasScaler>();
        for (int p = 0; p < kPanels; ++p) {
            Engine::Node* panel = Engine::Node::Create("Panel", root);
            Engine::RectTransform::Ensure(panel)->SetSizeDelta({300, 200});
            if (p % 3 == 0) panel->AddComponent<Engine::CanvasGroup>()->alpha = 0.8f;
            if (p == 1) panel->AddComponent<Engine::RectMask>();
            for (int i = 0; i < kImagesPerPanel; ++i) {
                Engine::Node* n = Engine::Node::Create("Image", panel);
                auto* image = n->AddComponent<Engine::Image>();
                image->color = Engine::Color(0.2f * static_cast<float>(i % 5), 0.5f, 0.7f, 1);
                image->Rect()->SetSizeDelta({20, 20});
                image->Rect()->SetAnchoredPosition({static_cast<float>(i * 25 - 120), static_cast<float>(p)});
            }
        }
    }
}

// ---- the search of the whole tree, kept as the baseline

struct Found {
    Engine::Graphic* graphic;
    const Engine::Canvas* canvas;
    float alpha;
};

void WalkNode(Engine::Node* node, const Engine::Canvas* canvas, Engine::DrawList* list,
              std::vector<Found>& out, float alpha, bool isRoot) {
    if (node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    if (!isRoot) {
        if (const auto* nested = node->GetComponent<Engine::Canvas>();
            nested && nested->IsActiveAndEnabled() && nested->overrideSorting)
            return;
    }
    for (auto* g : node->GetComponents<Engine::CanvasGroup>()) {
        if (g->Enabled()) alpha *= Engine::Clamp01(g->alpha);
    }
    for (auto* g : node->GetComponents<Engine::Graphic>()) {
        if (!g->IsActiveAndEnabled()) continue;
        if (list) g->Draw(*list, alpha);
        out.push_back({g, canvas, alpha});
    }
    auto* mask = node->GetComponent<Engine::RectMask>();
    const bool clips = mask && mask->Enabled() && list && Engine::RectTransform::Of(node);
    if (clips) list->PushClip(Engine::RectTransform::Of(node)->WorldRect());
    for (size_t i = 0; i < node->ChildCount(); ++i)
        WalkNode(node->GetChild(i), canvas, list, out, alpha, false);
    if (clips) list->PopClip();
}

std::vector<Found> SearchCollect(Engine::World& w, Engine::DrawList* list) {
    std::vector<Found> out;
    std::vector<Engine::Canvas*> canvases;
    for (auto* c : w.FindObjectsOfType<Engine::Canvas>()) {
        if (c->IsActiveAndEnabled() && c->SortingCanvas() == c) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Engine::Canvas* a, const Engine::Canvas* b) {
        return a->Key().Before(b->Key());
    });
    if (list) {
        list->SetView(Engine::Camera::WorldToPixels());
        for (auto* r : w.FindObjectsOfType<Engine::Renderer>()) {
            if (!r->IsActiveAndEnabled()) continue;
            list->SetSortKey(r->Key());
            r->Draw(*list);
        }
    }
    for (auto* c : canvases) {
        if (list) {
            list->SetView(c->IsOverlay() ? Engine::Camera::ScreenToPixels()
                                         : Engine::Camera::WorldToPixels());
            list->SetSortKey(c->Key());
        }
        WalkNode(c->GetNode(), c, list, out, 1, true);
    }
    if (list) list->Sort();
    return out;
}

void SearchFrame(Engine::World& w, Engine::DrawList& list) {
    for (auto* c : w.FindObjectsOfType<Engine::Canvas>()) {
        if (c->IsActiveAndEnabled()) c->Refresh();
    }
    list.Clear();
    SearchCollect(w, &list);
    // The raycast: every graphic from the top, each checked for groups and masks above it; none is hit.
    const Engine::Vec3 p = Engine::Camera::ScreenToWorld({-1000, -1000});
    const std::vector<Found> found = SearchCollect(w, nullptr);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        Engine::Graphic* g = it->graphic;
        if (!g->raycastTarget || !Engine::CanvasGroup::BlocksRaycastsAt(g->GetNode())) continue;
        bool masked = false;
        for (Engine::Node* a = g->GetNode(); a != nullptr && !masked; a = a->GetParent()) {
            auto* m = a->GetComponent<Engine::RectMask>();
            auto* rt = Engine::RectTransform::Of(a);
            masked = m && m->Enabled() && rt && !rt->ContainsWorldPoint(p);
        }
        if (!masked && g->HitTest(p)) benchmark::DoNotOptimize(g);
    }
}

void IndexedFrame(Engine::World& w, Engine::DrawList& list) {
    auto& presentation = Engine::Presentation::Of(w);
    presentation.RefreshCanvases();
    presentation.BuildDrawList(list);
    benchmark::DoNotOptimize(presentation.Raycast({-1000, -1000}));
}

// Each iteration times one frame each way on the same scene, so the ratio holds while the machine's
// speed drifts.
void BM_FrameBySearchAndByIndex(benchmark::State& state) {
    Engine::Log::SetEcho(false);
    Engine::Screen::SetSize(1280, 720);
    Engine::World world;
    BuildScene();
    world.Step();
    Engine::DrawList searched, indexed;
    double searchUs = 0, indexUs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SearchFrame(world, searched);
        auto t1 = std::chrono::steady_clock::now();
        IndexedFrame(world, indexed);
        auto t2 = std::chrono::steady_clock::now();
        searchUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        indexUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    if (searched.Commands().size() != indexed.Commands().size()) state.SkipWithError("the two lists differ");
    const double n = static_cast<double>(state.iterations());
    state.counters["search_us_per_frame"] = searchUs / n;
    state.counters["index_us_per_frame"] = indexUs / n;
    state.counters["search_over_index"] = searchUs / indexUs;
    state.counters["draw_commands"] = static_cast<double>(indexed.Commands().size());
}

}  // namespace

BENCHMARK(BM_FrameBySearchAndByIndex)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
