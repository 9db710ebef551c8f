/*
 * Gathers independent static helpers for node searches, time texts, pointer triggers, canvases and
 * colours. The time functions widen their input to long long and split it by integer division and
 * remainder, with D2 and Clock doing the padding. The helpers that take a pointer accept null:
 * they then do nothing or return nullptr or 0.
 */
#include "game/framework/Master.h"

#include <cstdlib>

#include "engine/platform/Platform.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Veko::Common {

namespace {
// Two digits at least, sign first: the numeric "D2" format.
std::string D2(long long v) {
    // The sign is added after padding, so -5 gives "-05" and not "0-5". Longer numbers are not
    // cut: 123 stays "123".
    std::string digits = std::to_string(std::llabs(v));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return (v < 0 ? "-" : "") + digits;
}
std::string Clock(long long h, long long m, long long s) {
    return D2(h) + ":" + D2(m) + ":" + D2(s);
}
}  // namespace

Engine::Node* Master::GetChildByName(Engine::Node* parent, const std::string& childName) {
    if (parent == nullptr || parent->IsDestroyed()) return nullptr;
    // The parent itself can be the match, and it is tested before its children. Each child's whole
    // subtree is searched before the next sibling, so a deep match under the first child wins over
    // a direct second child.
    if (parent->name == childName) return parent;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        if (Engine::Node* found = GetChildByName(parent->GetChild(i), childName)) return found;
    }
    return nullptr;
}

std::string Master::ConvertSecond(int second) {
    const long long s = second;
    // Negative values also end here, so -75 gives "-75". Otherwise 45 gives "45", 75 gives "01:15"
    // and 3661 gives "01:01:01".
    if (s < 60) return D2(s);
    if (s < 3600) return D2(s / 60) + ":" + D2(s % 60);
    if (s <= 86399) return Clock(s / 3600, s / 60 % 60, s % 60);
    // The day count is not padded, and the hours are what remains after whole days: 90061 gives
    // "1d 01:01:01".
    return std::to_string(s / 86400) + "d " + Clock(s / 3600 % 24, s / 60 % 60, s % 60);
}

std::string Master::ConvertSecond2(int second) {
    const long long s = second;
    // Whole hours are dropped, so 3675 gives "01:15", the same as 75.
    return D2(s / 60 % 60) + ":" + D2(s % 60);
}

std::string Master::ConvertSecondWithPara(int second) {
    const long long s = second;
    // Seconds alone are not padded, but the longer forms are: 5 gives "5s", 65 gives "01m 05s".
    if (s < 60) return std::to_string(s) + "s";
    if (s < 3600) return D2(s / 60) + "m " + D2(s % 60) + "s";
    if (s > 86399) return "> 2 days";
    return D2(s / 3600) + "h " + D2(s / 60 % 60) + "m " + D2(s % 60) + "s";
}

std::string Master::ConvertMinute(int minute) {
    const long long m = minute;
    if (m < 60) return std::to_string(m) + "m";
    std::string text;
    if (m < 1440) {
        text = std::to_string(m / 60) + "h";
    } else {
        text = std::to_string(m / 1440) + "d";
        // Zero parts are left out: 1500 gives "1d 1h", 1445 gives "1d 5m" and 60 gives "1h".
        if (m / 60 % 24 != 0) text += " " + std::to_string(m / 60 % 24) + "h";
    }
    if (m % 60 != 0) text += " " + std::to_string(m % 60) + "m";
    return text;
}

std::string Master::ColorRichText(const std::string& st, const std::string& hexaColor) {
    return "<color=#" + hexaColor + ">" + st + "</color>";
}

bool Master::IsAndroid() {
    return Engine::Platform::Name() != "iOS";
}

uint64_t Master::AddEventTriggerListener(Engine::EventTrigger* trigger, Engine::EventTriggerType eventType,
                                         Engine::EventTrigger::Listener callback) {
    // Keep the id together with its event type, since removal needs both. A null trigger yields 0.
    return trigger != nullptr ? trigger->AddListener(eventType, std::move(callback)) : 0;
}

void Master::RemoveEventTriggerListener(Engine::EventTrigger* trigger, Engine::EventTriggerType eventType,
                                        uint64_t callback) {
    if (trigger != nullptr) trigger->RemoveListener(eventType, callback);
}

void Master::RemoveAllEventTriggerListener(Engine::EventTrigger* trigger,
                                           Engine::EventTriggerType eventType) {
    if (trigger == nullptr) return;
    // Several entries may share one type, so the loop does not stop at the first match.
    for (auto& entry : trigger->triggers) {
        if (entry.eventID == eventType) entry.callback.Clear();
    }
    std::erase_if(trigger->triggers, [eventType](const auto& entry) { return entry.eventID == eventType; });
}

bool Master::IsPortrait() {
    // A square screen does not count as portrait.
    return Engine::Screen::Width() < Engine::Screen::Height();
}

bool Master::HasTouchScreen() {
    return Engine::Input::PointerHeld();
}

void Master::ChangeAlpha(Engine::Graphic* graphic, float a) {
    // The value is stored as given, without clamping.
    if (graphic != nullptr) graphic->color.a = a;
}

void Master::ChangeAlpha(Engine::SpriteRenderer* renderer, float a) {
    if (renderer != nullptr) renderer->color.a = a;
}

Engine::Canvas* Master::GetNearestCanvas(const Engine::Component* component) {
    if (component == nullptr || component->GetNode() == nullptr) return nullptr;
    return component->GetNode()->GetComponentInParent<Engine::Canvas>();
}

Engine::Canvas* Master::GetTopmostCanvas(const Engine::Component* component) {
    Engine::Canvas* top = nullptr;
    for (Engine::Node* n = component ? component->GetNode() : nullptr; n != nullptr; n = n->GetParent()) {
        // The climb goes on after a hit, so each canvas higher up replaces the one before and the
        // outermost remains.
        if (Engine::Canvas* c = n->GetComponent<Engine::Canvas>()) top = c;
    }
    return top;
}

void Master::SetPivot(Engine::RectTransform* rect, Engine::Vec2 pivot) {
    if (rect != nullptr) rect->SetPivotKeepingRect(pivot);
}

}  // namespace Veko::Common
