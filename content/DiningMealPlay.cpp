// The meal's part of the dining's play script.
#include "content/Dining.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"

namespace Content {

bool PlayDiningMeal(Autoplay::Player& p) {
    constexpr double kPatience = 20;  // real seconds a step may take to offer itself
    Autoplay::Child& child = p.child();
    MiniGamePanel* panel = OpenPanel(child, MiniGameName::DiningMiniGame);
    if (panel == nullptr || !panel->quitBtn) return p.Fail("no open dining panel at the meal");
    Engine::Ref<Engine::Node> quit = panel->quitBtn->GetNode();
    if (!child.WaitUntil([&] { return quit && child.Reachable(quit.Get()); }, kPatience))
        return p.Fail("the quit button cannot be touched at the meal");
    p.Shot("meal");
    child.TapAt(Autoplay::InputDriver::CentreOf(quit.Get()));
    if (!child.WaitUntil([&] { return MenuReachable(child); }, kPatience))
        return p.Fail("the menu did not come back from the meal");
    p.Shot("menu");
    return true;
}

}  // namespace Content
