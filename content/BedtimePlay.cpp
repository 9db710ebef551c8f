// The bedtime's play script: what a child does in the bathroom, step by step, with a picture at each
// moment worth one.
#include <string>
#include <vector>

#include "content/Bedtime.h"
#include "content/BedtimeBedroom.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"

namespace Content {

namespace {

using Autoplay::Child;
using Autoplay::InputDriver;
using Engine::Node;
using Engine::Vec3;

constexpr double kStepPatience = 20;  // real seconds a step may take to offer itself

// The first node called `name` under `root`, depth first, or nullptr.
Node* Named(Node* root, const std::string& name) {
    if (root == nullptr || root->IsDestroyed()) return nullptr;
    if (root->name == name) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        if (Node* found = Named(root->GetChild(i), name)) return found;
    }
    return nullptr;
}

// The visible children of `holder`.
std::vector<Node*> VisibleChildren(Node* holder) {
    std::vector<Node*> out;
    if (holder == nullptr) return out;
    for (size_t i = 0; i < holder->ChildCount(); ++i) {
        if (Child::Visible(holder->GetChild(i))) out.push_back(holder->GetChild(i));
    }
    return out;
}

// Whether the node's centre is on the screen.
bool OnScreen(const Node* node) {
    const Engine::Vec2 at = InputDriver::ScreenOf(InputDriver::CentreOf(node));
    return at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(Engine::Screen::Width()) &&
           at.y < static_cast<float>(Engine::Screen::Height());
}

// Waits until `name` (under `root`) is on the screen, can be touched and has stopped moving for a few
// frames.
Node* WaitOffered(Child& child, Node* root, const std::string& name) {
    return child.WaitSettled(
        [&]() -> Node* {
            Node* item = Named(root, name);
            return item != nullptr && OnScreen(item) ? item : nullptr;
        },
        kStepPatience);
}

}  // namespace

bool PlayBedtime(Autoplay::Player& p) {
    Child& child = p.child();
    MiniGamePanel* panel = OpenPanel(child, MiniGameName::SleepMiniGame);
    if (panel == nullptr) return p.Fail("no open bedtime panel");
    Engine::Ref<Node> root = panel->GetNode();
    const char* names[] = {"Tobbin", "Rude"};
    for (int turn = 0; turn < 2; ++turn) {
        const std::string who = names[turn];
        Node* character = Named(root.Get(), who);
        Node* spots = character ? Named(character, "Spots") : nullptr;
        if (spots == nullptr) return p.Fail(who + " has no face spots");

        Node* towel = WaitOffered(child, root.Get(), "Towel");
        if (towel == nullptr) return p.Fail("the towel was not offered to " + who);
        p.Shot(turn == 0 ? "towel" : "rude-towel");
        // Half the face first, then the rest.
        std::vector<Node*> dirty = VisibleChildren(spots);
        const std::vector<Node*> firstHalf(dirty.begin(),
                                           dirty.begin() + static_cast<long>(dirty.size() / 2));
        child.DragFrom(InputDriver::CentreOf(towel)).Over(firstHalf);
        if (turn == 0) p.Shot("half-wiped");
        if (Node* t = Named(root.Get(), "Towel"); t && child.Reachable(t))
            child.DragFrom(InputDriver::CentreOf(t)).Over(VisibleChildren(spots));
        if (!VisibleChildren(spots).empty()) return p.Fail(who + "'s face is still dirty");

        Node* bristles = nullptr;
        if (Node* brush = WaitOffered(child, root.Get(), "Brush")) bristles = Named(brush, "Bristles");
        if (bristles == nullptr) return p.Fail("the brush was not offered to " + who);
        if (turn == 0) p.Shot("close-up");
        Node* closeUp = Named(root.Get(), "CloseUp");
        std::vector<Node*> onTeeth = VisibleChildren(Named(closeUp, "Dirt"));
        for (Node* germ : VisibleChildren(Named(closeUp, "Germs"))) onTeeth.push_back(germ);
        child.DragFrom(InputDriver::CentreOf(bristles)).Over(onTeeth);

        Node* cup = WaitOffered(child, root.Get(), "Cup");
        Node* mouth = Named(character, "Mouth");
        if (cup == nullptr || mouth == nullptr) return p.Fail("the cup was not offered to " + who);
        child.DragFrom(InputDriver::CentreOf(cup)).To(InputDriver::CentreOf(mouth));
        child.Wait(0.2);
        if (turn == 0) p.Shot("cup");
        // The rinse is over when the character walks off.
        Engine::Ref<Node> leaving = character;
        if (!child.WaitUntil([&] { return !leaving || !leaving->ActiveInHierarchy(); }, kStepPatience))
            return p.Fail(who + " did not walk off after the rinse");
    }
    Engine::Ref<Node> bedroom = Named(root.Get(), "Bedroom");
    if (!child.WaitUntil([&] { return bedroom && Child::Visible(bedroom.Get()); }, kStepPatience))
        return p.Fail("the bedroom did not come");
    child.Wait(1);  // the curtain opens
    if (!PlayBedroom(p)) return false;
    // The sticker comes 2 s after the light; the menu once it has gone.
    if (!child.WaitUntil([&] { return MenuReachable(child); }, kStepPatience))
        return p.Fail("the menu did not come back after the night");
    p.Shot("menu");
    return true;
}

}  // namespace Content
