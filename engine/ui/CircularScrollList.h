// CircularScrollList: a ring of boxes (its child nodes) scrolling endlessly over a bank of content
// indices, dragged along one axis, recycling each box that leaves one end to the other and asking it to
// show the content now under it; released, it snaps a box to the centre. Positions are the list node's
// local units. It takes the touch's drags that begin over its rectangle (on a raycast target of its
// subtree); a box picture with its own drag handler keeps its drags, so dragging it out of the list to a
// character leaves the list where it is.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"

namespace Engine {

// One content of a bank; banks derive their own with whatever the boxes need.
class ScrollContent {
public:
    virtual ~ScrollContent() = default;
    int Value = 0;  // the content's index
};

class ScrollBank {
public:
    virtual ~ScrollBank() = default;
    virtual int GetContentCount() = 0;
    virtual std::shared_ptr<ScrollContent> GetListContent(int index) = 0;
};

// A box of the list. Derived boxes override SetUp (once, when the list first takes the box) and
// ShowContent (each time a content scrolls into view under the box).
class ScrollBox : public Component {
public:
    virtual void SetUp() {}
    virtual void ShowContent(const ScrollContent& content) { shownIndex = content.Value; }
    int shownIndex = -1;
    int slot = 0;  // the ring position the box stands at (any integer; the index is slot modulo count)
};

class CircularScrollList : public PointerHandler {
public:
    enum class Axis { Horizontal, Vertical };

    Axis axis = Axis::Horizontal;
    float spacing = 1.5f;        // between box centres, local units
    float snapSeconds = 0.2f;    // time to settle on the nearest box after a release (scaled time)
    ScrollBank* bank = nullptr;  // not owned; must outlive the list or be cleared

    // (Re)collects the boxes, sets them up and shows contents from index 0 at the centre.
    void Refresh();
    // The drag steps the touch drives, with the pointer in the list's canvas space (world units, or
    // screen points on an overlay canvas). A drag that begins on a box's picture belongs to the picture
    // (it is being dragged out), so the list ignores it to its end.
    void BeginDrag(Vec2 world, bool onBoxPicture = false);
    void Drag(Vec2 world);
    void EndDrag();
    // Scrolls by `distance` local units along the axis (positive: towards +x or +y).
    void ScrollBy(float distance);

    float Offset() const { return offset_; }
    const std::vector<Ref<ScrollBox>>& Boxes() const { return boxes_; }
    bool Dragging() const { return dragging_; }

    // Begin drag, drag and end drag of the touch.
    bool Handles(EventTriggerType type) const override;
    void OnPointerEvent(EventTriggerType type, PointerEventData& data) override;

protected:
    void Update() override;

private:
    // A screen point in the list's canvas space.
    Vec2 FromScreen(Vec2 screen) const;
    void Layout(bool force);
    float Along(Vec2 world) const;
    std::vector<Ref<ScrollBox>> boxes_;
    float offset_ = 0;  // local units the ring has moved
    bool dragging_ = false;
    bool ignoring_ = false;
    float lastAlong_ = 0;
    bool snapping_ = false;
    float snapFrom_ = 0, snapTo_ = 0, snapTime_ = 0;
};

}  // namespace Engine
