#include "engine/ui/CircularScrollList.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
int FloorMod(int a, int n) {
    return ((a % n) + n) % n;
}
}  // namespace

void CircularScrollList::Refresh() {
    boxes_.clear();
    Node* node = GetNode();
    if (node == nullptr) return;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        if (auto* box = node->GetChild(i)->GetComponent<ScrollBox>()) {
            boxes_.push_back(box);
            box->SetUp();
        }
    }
    offset_ = 0;
    snapping_ = false;
    // Box b starts at slot b - n/2, so the middle box sits at the centre showing index 0.
    const int n = static_cast<int>(boxes_.size());
    for (int b = 0; b < n; ++b) boxes_[b]->slot = b - n / 2;
    Layout(true);
}

float CircularScrollList::Along(Vec2 world) const {
    Vec3 local = world;
    if (Node* node = GetNode())
        local = node->InverseTransformPoint(Vec3(world.x, world.y, node->Position().z));
    return axis == Axis::Horizontal ? local.x : local.y;
}

void CircularScrollList::BeginDrag(Vec2 world, bool onBoxPicture) {
    dragging_ = true;
    ignoring_ = onBoxPicture;
    snapping_ = false;
    lastAlong_ = Along(world);
}

bool CircularScrollList::Handles(EventTriggerType type) const {
    return type == EventTriggerType::BeginDrag || type == EventTriggerType::Drag ||
           type == EventTriggerType::EndDrag;
}

Vec2 CircularScrollList::FromScreen(Vec2 screen) const {
    return ScreenToCanvasSpace(GetNode(), screen).xy();
}

void CircularScrollList::OnPointerEvent(EventTriggerType type, PointerEventData& data) {
    switch (type) {
        case EventTriggerType::BeginDrag: {
            // Measured from the press, so the travel before the drag threshold scrolls too. A press on
            // a part of the subtree outside the list's own rectangle (a box sticking out) is not ours.
            const Vec2 press = FromScreen(data.pressPosition);
            const RectTransform* rt = RectTransform::Of(GetNode());
            const bool outside = rt != nullptr && !rt->ContainsWorldPoint(Vec3(press.x, press.y, 0));
            BeginDrag(press, outside);
            break;
        }
        case EventTriggerType::Drag:
            Drag(FromScreen(data.position));
            break;
        case EventTriggerType::EndDrag:
            EndDrag();
            break;
        default:
            break;
    }
}

void CircularScrollList::Drag(Vec2 world) {
    if (!dragging_ || ignoring_) return;
    const float along = Along(world);
    ScrollBy(along - lastAlong_);
    lastAlong_ = along;
}

void CircularScrollList::EndDrag() {
    const bool scrolled = dragging_ && !ignoring_;
    dragging_ = false;
    ignoring_ = false;
    if (!scrolled || spacing <= 0) return;
    snapFrom_ = offset_;
    snapTo_ = std::round(offset_ / spacing) * spacing;
    snapTime_ = 0;
    snapping_ = snapTo_ != snapFrom_;
}

void CircularScrollList::ScrollBy(float distance) {
    offset_ += distance;
    Layout(false);
}

void CircularScrollList::Update() {
    if (!snapping_) return;
    snapTime_ += Time::DeltaTime();
    const float t = snapSeconds > 0 ? Clamp01(snapTime_ / snapSeconds) : 1;
    const float eased = 1 - (1 - t) * (1 - t);
    offset_ = Lerp(snapFrom_, snapTo_, eased);
    snapping_ = t < 1;
    Layout(false);
}

void CircularScrollList::Layout(bool force) {
    std::erase_if(boxes_, [](const Ref<ScrollBox>& b) { return !b; });
    const int n = static_cast<int>(boxes_.size());
    if (n == 0 || spacing <= 0) return;
    const int count = bank ? bank->GetContentCount() : 0;
    const float ring = spacing * static_cast<float>(n);
    for (auto& ref : boxes_) {
        ScrollBox* box = ref.Get();
        // Keep the box's slot within the window of n slots centred on the list, moving it by whole
        // turns of the ring: a box leaving one end comes back at the other with a new slot.
        float at = static_cast<float>(box->slot) * spacing + offset_;
        int moved = 0;
        while (at >= ring * 0.5f) {
            box->slot -= n;
            at -= ring;
            ++moved;
        }
        while (at < -ring * 0.5f) {
            box->slot += n;
            at += ring;
            ++moved;
        }
        const Vec3 p = axis == Axis::Horizontal ? Vec3{at, 0, 0} : Vec3{0, at, 0};
        box->GetNode()->SetLocalPosition(p);
        // Indices grow along the axis: dragging towards -x (or -y) brings the next ones in at the end.
        if ((moved > 0 || force) && count > 0) {
            if (auto content = bank->GetListContent(FloorMod(box->slot, count))) box->ShowContent(*content);
        }
    }
}

}  // namespace Engine
