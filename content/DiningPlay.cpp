// The dining's play script: the sink, step by step, with a picture at each moment worth one; then the
// meal's part.
#include "content/Dining.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "game/autoplay/ChildDriver.h"

namespace Content {

bool PlayDining(Autoplay::Player& p) {
    constexpr double kPatience = 30;  // real seconds a step may take to offer itself
    Autoplay::Child& child = p.child();
    MiniGamePanel* panel = OpenPanel(child, MiniGameName::DiningMiniGame);
    if (panel == nullptr) return p.Fail("no open dining panel");
    Engine::Ref<Engine::Node> meal = panel->GetNode()->Find("Meal");
    p.Shot("sink");
    if (!child.WaitUntil([&] { return meal && Autoplay::Child::Visible(meal.Get()); }, kPatience))
        return p.Fail("the meal did not come");
    child.Wait(1);  // the curtain opens
    return PlayDiningMeal(p);
}

}  // namespace Content
