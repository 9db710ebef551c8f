// The laundry from launch, played as a child would: the tap, the garments, the soap and the brush, the
// change of water, the wringing and the washing line, checked as a child and an analyst would see them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/Content.h"
#include "content/Shell.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/minigames/laundry/RubState.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/minigames/laundry/WashState.h"
#include "game/shell/SpashScreen.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

constexpr const char* kPanel = "HUDSystem/WashClothesController(Clone)";

class LaundryFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    bool RunUntil(const std::function<bool()>& done, double limit = 30) {
        const double end = Now() + limit;
        while (!done()) {
            if (Now() > end) return false;
            Step();
        }
        return true;
    }
    Node* Find(const std::string& path) { return child().Find(path); }
    bool Shown(const std::string& path) {
        Node* n = Find(path);
        return n != nullptr && n->ActiveInHierarchy();
    }
    std::string In(const std::string& rest) const { return std::string(kPanel) + "/" + rest; }
    void Shot(const std::string& name) {
        auto target = RenderTarget::Offscreen(Screen::Width(), Screen::Height());
        Presentation::Of(world()).RenderTo(*target);
        target->SavePng("/tmp/lshots/" + name + ".png");
    }
    // Picks `item` up and sweeps it over `area` in `rows` rows, there and back, `passes` times.
    bool ScrubRows(const std::string& item, const std::string& area, int rows, int passes) {
        Node* a = Find(area);
        if (a == nullptr || Find(item) == nullptr) return false;
        const Rect r = RectTransform::Of(a)->WorldRect();
        std::vector<Vec3> path;
        for (int p = 0; p < passes; ++p) {
            for (int i = 0; i < rows; ++i) {
                const float y = r.y + r.height * (static_cast<float>(i) + 0.5f) / static_cast<float>(rows);
                const bool right = (i + p * rows) % 2 == 0;
                path.push_back({right ? r.x : r.XMax(), y, 0});
                path.push_back({right ? r.XMax() : r.x, y, 0});
            }
        }
        return child().Drag(item).Along(path);
    }
    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
};

TEST_F(LaundryFlow, Explore) {
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro"); }));
    ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
    RunFor(2);
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemLaundry"));
    ASSERT_TRUE(RunUntil([&] { return Shown(kPanel); }));
    RunFor(1.5);
    Shot("01-open");
    ASSERT_TRUE(child().FollowHint()) << child().LastHint();
    RunFor(1);
    Shot("02-filling");
    RubState* rub = nullptr;
    for (int i = 0; i < 3; ++i) {
        const std::string garment = In("WashScreen/Outside/Hand/Garment" + std::to_string(i));
        ASSERT_TRUE(RunUntil([&] { return Shown(garment); })) << i;
        RunFor(1.2);
        if (i == 0) {
            Shot("03-garment");
            Node* g = Find(garment);
            auto* sk = g->GetComponentInChildren<UISkeleton>();
            journal.push_back("garment children " + std::to_string(g->ChildCount()) + " skel " +
                              std::to_string(sk != nullptr) + " posed " +
                              std::to_string(sk ? sk->Posed().size() : 0) + " has skel " +
                              std::to_string(sk && sk->GetSkeleton()));
        }
        ASSERT_TRUE(child().Tap(garment));
        ASSERT_TRUE(RunUntil([&] { return (rub = FindObjectOfType<RubState>()) && rub->IsSoaping(); })) << i;
        RunFor(0.3);
        ASSERT_TRUE(
            ScrubRows(In("WashScreen/Outside/CloseUp/Hand/Soap"), In("WashScreen/Outside/CloseUp/ClothesHolder/Suds"), 5, 1));
        if (i == 0) Shot("05-soaped");
        ASSERT_TRUE(RunUntil([&] { return rub->IsScrubbing(); }));
        ASSERT_TRUE(ScrubRows(In("WashScreen/Outside/CloseUp/Hand/Brush"),
                              In("WashScreen/Outside/CloseUp/ClothesHolder/Bubbles"), 6, 1));
        ASSERT_FALSE(rub->IsScrubbing()) << i;
        journal.push_back(WashClothesController::lastStep + "/" + WashClothesController::progress);
    }
    RunFor(4);
    Shot("07-wash");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(child().FollowHint()) << i << " " << child().LastHint();
        RunFor(0.2);
        if (i == 0) Shot("08-change");
    }
    journal.push_back(WashClothesController::lastStep + "/" + WashClothesController::progress);
    for (int i = 0; i < 3; ++i) {
        RunUntil([] { return Veko::Tutorial::TutorialManager::Instance()->Showing() != nullptr; });
        if (auto* d = Veko::Tutorial::TutorialManager::Instance()->Showing()) {
            Node* hit = Presentation::Of(world()).Raycast(Camera::WorldToScreen(d->node->Position()));
            auto* c = FindObjectOfType<WashState>()->chooseClothesWash.Get();
            std::string e;
            for (auto& t : c->eventTrigger->triggers) e += std::to_string(int(t.eventID)) + ",";
            journal.push_back("hit " +
                              (hit ? hit->name + "<" + hit->GetParent()->name : std::string("none")) +
                              " enabled " + std::to_string(c->eventTrigger->Enabled()) + " " + e);
        }
        ASSERT_TRUE(child().FollowHint()) << i << " " << child().LastHint();
        journal.push_back("wring " + child().LastHint() + " left " +
                          std::to_string(FindObjectOfType<WashState>()->listClothesInWater.size()));
        RunFor(0.3);
        if (i == 0) Shot("09-wring");
    }
    journal.push_back(WashClothesController::lastStep + "/" + WashClothesController::progress);
    ASSERT_TRUE(child().FollowHint()) << child().LastHint();
    journal.push_back("dry " + child().LastHint() + " left " +
                      std::to_string(FindObjectOfType<WashState>()->listClothesInWater.size()));
    Shot("10-dry");
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            const std::string g = In("DryScreen/Basket/Slot" + std::to_string(k) + "/Garment");
            Node* n = Find(g);
            if (n == nullptr || !n->ActiveInHierarchy()) continue;
            for (int peg = 0; peg < 3; ++peg) {
                Node* holder = Find(In("DryScreen/Peg" + std::to_string(peg) + "/Holder"));
                if (holder->ChildCount() == 0) {
                    child().Drag(g).Onto(In("DryScreen/Peg" + std::to_string(peg) + "/Holder"));
                    break;
                }
            }
        }
    }
    journal.push_back(WashClothesController::lastStep + "/" + WashClothesController::progress);
    RunFor(4);
    Shot("11-sun");
    RunFor(3);
    journal.push_back(WashClothesController::lastStep + "/" + WashClothesController::progress);
    for (auto& j : journal) ADD_FAILURE() << j;
}

}  // namespace
