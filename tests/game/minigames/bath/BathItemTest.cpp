// A bath tool's tap: when it reaches the phase, and that the item never changes its own `clicked`.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "game/minigames/bath/BathItem.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiCanvas.h"

namespace {

class Tool : public BathItem {
public:
    void Init(MiniGamePhares*) override {}
    void OnCall(Engine::Action<>) override {}
    void OnHide(Engine::Action<>) override {}
};

class BathItemTest : public Testing::TestWorld {
protected:
    Testing::UiCanvas ui;
};

TEST_F(BathItemTest, ATapReachesThePhaseUnlessTheItemIsInUseAndCannotPutItselfAway) {
    struct Case {
        bool canselfClick, clicked, reaches;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, false}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        Engine::Node* n = Engine::Node::Create("Tool", ui.root);
        auto* tool = n->AddComponent<Tool>();
        tool->clickBtn = n->AddComponent<Engine::Button>();
        tool->canselfClick = c.canselfClick;
        tool->clicked = c.clicked;
        int taps = 0;
        BathItem* tapped = nullptr;  // what the phase was handed
        tool->OnClickAction = [&](BathItem* item) {
            ++taps;
            tapped = item;
        };
        Step();  // the first activation connects the button
        tool->clickBtn->onClick.Invoke();
        EXPECT_EQ(taps, c.reaches ? 1 : 0) << c.canselfClick << c.clicked;
        EXPECT_EQ(tapped, c.reaches ? tool : nullptr);
        EXPECT_EQ(tool->clicked, c.clicked);
    }
}

}  // namespace
