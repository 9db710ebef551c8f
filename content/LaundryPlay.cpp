// The laundry played as a child plays it, from the open panel to the menu: the tap where the hand shows
// it, each garment the arm brings, the soap and the brush over the close-up, the change of water and
// the wringing where the hand shows them, and every garment onto a free peg of the line. It acts only on
// what a child sees (the tutorial hand, visible things, things that hold still) and logs each step's
// game time.
#include <string>

#include "content/Laundry.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "game/autoplay/Player.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/minigames/laundry/WashState.h"

namespace Content {

namespace {

using Autoplay::Child;
using Engine::Node;
using Engine::Vec3;

constexpr double kPatience = 15;  // real seconds a child waits for the next thing to happen

class LaundryChild {
public:
    LaundryChild(Autoplay::Player& p, Node* panel) : p_(p), child_(p.child()), panel_(panel) {}

    bool Play() {
        Step("open");
        p_.Shot("open");
        // The first hand may come while the curtain still opens (the hand's start delay is 0 after a won
        // bath), so the turn is lost: a child who sees no water follows the hand again.
        Wash_Tap* tap = panel_ ? panel_->GetComponentInChildren<Wash_Tap>() : nullptr;
        if (tap == nullptr || !tap->water) return p_.Fail("no tap");
        Engine::Ref<Engine::ParticleSystem> water = tap->water;
        bool running = false;
        for (int tries = 0; tries < 3 && !running; ++tries) {
            if (!child_.FollowHint(kPatience)) return p_.Fail("no hint at the tap");
            running = child_.WaitUntil([&] { return water && water->IsPlaying(); }, 1);
        }
        if (!running) return p_.Fail("the tap did not turn");
        Step("tap turned");
        int garments = 0;
        for (; garments < kLaundryKinds; ++garments) {
            if (!PutIn(garments)) break;
        }
        if (garments == 0) return p_.Fail("no garment came in the arm");
        Step("washing");
        if (!child_.WaitUntil([&] { return Shown("WashScreen/Basin1/Foam", 0.9f); }, kPatience))
            return p_.Fail("the wash did not start");
        p_.Shot("wash");
        for (int i = 0; i < garments; ++i) {
            if (!child_.FollowHint(kPatience)) return p_.Fail("no hint for the change of water");
            Step("into the new water");
            if (i == 0) {
                child_.Wait(0.3);
                p_.Shot("change-water");
            }
        }
        for (int i = 0; i < garments; ++i) {
            if (!child_.FollowHint(kPatience)) return p_.Fail("no hint for the wringing");
            Step("wrung");
            if (i == 0) {
                child_.Wait(0.3);
                p_.Shot("wringing");
            }
        }
        if (!child_.FollowHint(kPatience)) return p_.Fail("no hint on the drying screen");
        Step("first peg");
        if (!HangTheRest()) return false;
        Step("all hung");
        child_.Wait(4.5);
        p_.Shot("sun");
        if (!AwaitSticker(p_)) return false;
        if (StickerShown(child_)) {
            Step("reward");
            child_.Wait(1);
            p_.Shot("reward");
        }
        if (!child_.WaitUntil([&] { return MenuReachable(child_); }, kPatience))
            return p_.Fail("the menu did not come back");
        Step("menu");
        p_.Shot("menu");
        return true;
    }

private:
    // Garment `i` in the arm: a tap lets it go into the basin, then its close-up: soap, then brush.
    bool PutIn(int i) {
        Node* garment = Waited("WashScreen/Outside/Hand/Garment" + std::to_string(i));
        if (garment == nullptr) return false;
        child_.TapAt(Autoplay::InputDriver::CentreOf(garment));
        Step("garment " + std::to_string(i) + " in");
        Node* suds = Find("WashScreen/Outside/CloseUp/ClothesHolder/Suds");
        Node* soap = Waited("WashScreen/Outside/CloseUp/Hand/Soap");
        if (soap == nullptr || suds == nullptr) return p_.Fail("no soap came");
        if (i == 0) {
            // Half the garment first, for a look at the foam coming.
            const auto rows = Child::RowsAcross(suds, 3, 1);
            child_.DragFrom(Autoplay::InputDriver::CentreOf(soap))
                .Along(std::vector<Vec3>(rows.begin() + 2, rows.end()));
            p_.Shot("half-soaped");
        }
        Node* brush = nullptr;
        for (int tries = 0; tries < 4 && brush == nullptr; ++tries) {
            // Once picked up, the soap lies where it was let go, no longer in the hand.
            Node* held = Find("WashScreen/Outside/CloseUp/Soap");
            child_.DragFrom(Autoplay::InputDriver::CentreOf(held ? held : soap)).ScrubOver(suds);
            brush = Waited("WashScreen/Outside/CloseUp/Hand/Brush", 3);
        }
        if (brush == nullptr) return p_.Fail("the brush did not come");
        Step("soaped");
        Node* bubbles = Find("WashScreen/Outside/CloseUp/ClothesHolder/Bubbles");
        for (int tries = 0; tries < 4 && Shown("WashScreen/Outside/CloseUp/ClothesHolder"); ++tries) {
            Node* held = Find("WashScreen/Outside/CloseUp/Brush");
            child_.DragFrom(Autoplay::InputDriver::CentreOf(held ? held : brush)).ScrubOver(bubbles);
            child_.WaitUntil([&] { return !Shown("WashScreen/Outside/CloseUp/ClothesHolder"); }, 3);
        }
        if (Shown("WashScreen/Outside/CloseUp/ClothesHolder")) return p_.Fail("the garment stayed dirty");
        Step("brushed");
        return true;
    }

    // Every garment still in the basket onto a free peg.
    bool HangTheRest() {
        for (int round = 0; round < 2 * kLaundryKinds; ++round) {
            Node* garment = nullptr;
            for (int i = 0; i < kLaundryKinds && garment == nullptr; ++i) {
                Node* g = Find("DryScreen/Basket/Slot" + std::to_string(i) + "/Garment");
                if (Seen(g)) garment = g;
            }
            if (garment == nullptr) return true;
            Node* peg = nullptr;
            for (int i = 0; i < kLaundryKinds && peg == nullptr; ++i) {
                Node* h = Find("DryScreen/Peg" + std::to_string(i) + "/Holder");
                if (h != nullptr && h->ChildCount() == 0) peg = h;
            }
            if (peg == nullptr) return p_.Fail("a garment is left and no peg is free");
            child_.DragFrom(Autoplay::InputDriver::CentreOf(garment))
                .To(Autoplay::InputDriver::CentreOf(peg));
            child_.Wait(0.3);
        }
        return p_.Fail("the basket did not empty");
    }

    // What a child sees of a node: a garment's holder is a clear touch area, its skeleton is what shows.
    static bool Seen(const Node* n) {
        if (n != nullptr && n->GetComponent<ClothesWash>() != nullptr && n->ChildCount() > 0)
            return n->ActiveInHierarchy() && Child::Visible(n->GetChild(0));
        return Child::Visible(n);
    }
    // A node of the panel ("WashScreen/..."), or of a scene root ("/RewardCanvas/...").
    Node* Find(const std::string& path) const {
        if (!path.empty() && path[0] == '/') return child_.Find(path.substr(1));
        return panel_ ? panel_->Find(path) : nullptr;  // nothing once the visit is gone
    }
    // Visible, and at least `alpha` opaque through its groups.
    bool Shown(const std::string& path, float alpha = 0) const {
        Node* n = Find(path);
        return n != nullptr && Child::Visible(n) && Engine::CanvasGroup::AlphaOf(n) >= alpha;
    }
    // Waits until the node shows and holds still, as a child waits for what the arm brings.
    Node* Waited(const std::string& path, double patience = kPatience) {
        Vec3 last{1e9f, 0, 0};
        int still = 0;
        const bool came = child_.WaitUntil(
            [&] {
                Node* n = Find(path);
                if (!Seen(n)) return false;
                const Vec3 at = n->Position();
                still = (Vec3::Distance(at, last) < 1e-4f) ? still + 1 : 0;
                last = at;
                return still >= 20;
            },
            patience);
        return came ? Find(path) : nullptr;
    }
    void Step(const std::string& what) {
        Engine::Log::Info(
            Engine::Format("Laundry autoplay: {0} at {1} s", what, child_.World().Clock().time));
    }

    Autoplay::Player& p_;
    Child& child_;
    Engine::Ref<Node> panel_;  // the visit may end under the script (a quit)
};

}  // namespace

bool PlayLaundry(Autoplay::Player& p) {
    MiniGamePanel* panel = OpenPanel(p.child(), MiniGameName::WashingMiniGame);
    if (panel == nullptr) return p.Fail("no open laundry panel");
    return LaundryChild(p, panel->GetNode()).Play();
}

}  // namespace Content
