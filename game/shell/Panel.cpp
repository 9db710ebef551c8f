/*
 * Switches a panel's node on and off, and derives the class name by which UIPanels finds panels.
 */
#include "game/shell/Panel.h"

void Panel::Show(const std::any& data, bool isDuplicated) {
    (void)data;
    duplicated = isDuplicated;
    GetNode()->SetActive(true);
}

void Panel::Hide(const std::any& data) {
    (void)data;
    if (duplicated) {
        Engine::Destroy(GetNode());
    } else {
        GetNode()->SetActive(false);
    }
}

void Panel::Back() {
    if (PhysicBackEnable()) Hide();
}

std::string ShortRuntimeName(const Engine::Component& component) {
    const std::string& full = component.TypeName();
    const size_t lt = full.find('<');
    const std::string head = full.substr(0, lt);
    // Searched only before '<', so "a::Foo<b::Bar>" gives "Foo<b::Bar>" and not "Bar>".
    const size_t colon = head.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}
