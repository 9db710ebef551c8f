// Tweens of user-interface and rendering components: colour and alpha, fill amount, group alpha,
// anchored position and size delta, typed text, orthographic size. Each is a thin adapter over the
// value tween: it holds the component through a weak reference, has it as owner and target (the tween
// ends quietly when it is destroyed, Tweens::Kill(component) stops it), and reads and writes one member.
// The adapters are templates over the member names the components use, so this module does not depend
// on the user-interface module:
//   colour:            a `Color color` field (images, texts, sprite renderers)
//   fill:              a `float fillAmount` field (images)
//   group alpha:       a `float alpha` field (canvas groups)
//   orthographic size: a `float orthographicSize` field (cameras), world units
//   typed text:        a `std::string text` field (texts)
//   rect layout:       AnchoredPosition()/SetAnchoredPosition(Vec2) and SizeDelta()/SetSizeDelta(Vec2),
//                      canvas units
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TypedText.h"

namespace Engine::ComponentTweens {

namespace detail {
// A value tween of one member of `component`, read by `get(C&)` and written by `set(C&, T)`.
template <class T, class C, class Get, class Set>
Tween Member(C* component, T to, float duration, Get get, Set set) {
    Ref<C> ref = component;
    return Tweens::To<T>(
        component,
        [ref, get]() -> T {
            C* c = ref.Get();
            return c != nullptr ? get(*c) : T{};
        },
        [ref, set](T v) {
            if (C* c = ref.Get()) set(*c, v);
        },
        to, duration);
}
}  // namespace detail

// Whole colour to `to` (RGBA, 0 to 1).
template <class C>
Tween Color(C* component, Engine::Color to, float duration) {
    return detail::Member<Engine::Color>(
        component, to, duration, [](C& c) { return c.color; }, [](C& c, Engine::Color v) { c.color = v; });
}

// Colour alpha only to `to` (0 to 1); red, green and blue stay as they are at each step.
template <class C>
Tween Alpha(C* component, float to, float duration) {
    return detail::Member<float>(
        component, to, duration, [](C& c) { return c.color.a; }, [](C& c, float v) { c.color.a = v; });
}

// Image fill amount to `to` (0 to 1).
template <class C>
Tween FillAmount(C* image, float to, float duration) {
    return detail::Member<float>(
        image, to, duration, [](C& c) { return c.fillAmount; }, [](C& c, float v) { c.fillAmount = v; });
}

// Canvas group alpha to `to` (0 to 1).
template <class C>
Tween GroupAlpha(C* group, float to, float duration) {
    return detail::Member<float>(
        group, to, duration, [](C& c) { return c.alpha; }, [](C& c, float v) { c.alpha = v; });
}

// Orthographic camera size (half the view's height, world units) to `to`.
template <class C>
Tween OrthoSize(C* camera, float to, float duration) {
    return detail::Member<float>(
        camera, to, duration, [](C& c) { return c.orthographicSize; },
        [](C& c, float v) { c.orthographicSize = v; });
}

// Anchored position to `to` (canvas units).
template <class R>
Tween AnchorPos(R* rect, Vec2 to, float duration) {
    return detail::Member<Vec2>(
        rect, to, duration, [](R& r) { return r.AnchoredPosition(); },
        [](R& r, Vec2 v) { r.SetAnchoredPosition(v); });
}

// One axis of the anchored position (0 x, 1 y); the other stays as it is at each step.
template <class R>
Tween AnchorPosAxis(R* rect, int axis, float to, float duration) {
    return detail::Member<float>(
        rect, to, duration,
        [axis](R& r) { return axis == 0 ? r.AnchoredPosition().x : r.AnchoredPosition().y; },
        [axis](R& r, float v) {
            Vec2 p = r.AnchoredPosition();
            (axis == 0 ? p.x : p.y) = v;
            r.SetAnchoredPosition(p);
        });
}

// Size delta to `to` (canvas units).
template <class R>
Tween SizeDelta(R* rect, Vec2 to, float duration) {
    return detail::Member<Vec2>(
        rect, to, duration, [](R& r) { return r.SizeDelta(); }, [](R& r, Vec2 v) { r.SetSizeDelta(v); });
}

// Writes `text` into the label letter by letter over `duration` seconds (ease Linear), rich-text tags
// kept whole; the label starts empty.
template <class T>
Tween TypeText(T* label, std::string text, float duration) {
    Ref<T> ref = label;
    return TweenTypedText(
        label,
        [ref](const std::string& shown) {
            if (T* l = ref.Get()) l->text = shown;
        },
        std::move(text), duration);
}

}  // namespace Engine::ComponentTweens
