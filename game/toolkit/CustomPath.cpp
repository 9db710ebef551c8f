/*
 * Evaluates a chain of cubic Bezier segments and finds places on it by share of total length.
 * Measure samples the child nodes into cached lengths, and GetInforPath and DividePath read that
 * cache, while positions come from the nodes as they stand. The cache therefore has to be filled
 * before those lookups and again after the nodes move. DrawPath uses the same lookup to fill a
 * line.
 */
#include "game/toolkit/CustomPath.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace Veko::ActionLib {

using Engine::Node;
using Engine::Vec3;

Node* CustomPath::GetPoint(int order) const {
    Node* node = GetNode();
    if (node == nullptr || order < 0 || static_cast<size_t>(order) >= node->ChildCount()) return nullptr;
    return node->GetChild(order);
}

// With lengths 2 and 6, t = 0.5 gives a = 4; the first segment takes off 2, and the remaining 2 of
// 6 returns segment 1, delta 0.33. A distance exactly on a joint belongs to the end of the earlier
// segment, and a negative t is held at the start.
CustomPath::PointInPath CustomPath::GetInforPath(float t) const {
    float a = totalLength * t;
    for (size_t i = 0; i < pathLengths.size(); ++i) {
        const float length = pathLengths[i];
        // A zero-length segment has no inside: a point at its start is delta 0, otherwise it is skipped.
        if (length <= 0) {
            if (a <= 0) return {static_cast<int>(i), 0};
            continue;
        }
        if (a <= length) return {static_cast<int>(i), std::max(0.0f, a / length)};
        a -= length;
    }
    // Reached when t is above 1, when rounding leaves a remainder, or when nothing has been
    // measured; the last gives segment 0, delta 1.
    return {std::max(0, static_cast<int>(pathLengths.size()) - 1), 1};
}

Vec3 CustomPath::GetPos(Node* startPoint, Node* endPoint, float delta) {
    if (startPoint == nullptr || endPoint == nullptr) return {};
    const Vec3 p0 = startPoint->Position(), p1 = endPoint->Position();
    // A point without its handles is evaluated with the point itself as the handle.
    const Vec3 c1 = startPoint->ChildCount() > 1 ? startPoint->GetChild(1)->Position() : p0;
    const Vec3 c2 = endPoint->ChildCount() > 0 ? endPoint->GetChild(0)->Position() : p1;
    const float d = delta, u = 1 - delta;
    // Delta is the curve parameter, not a distance. Without handles, points at 0 and 8 with delta
    // 0.25 give 1.25, not 2.
    return p0 * (u * u * u) + c1 * (3 * u * u * d) + c2 * (3 * u * d * d) + p1 * (d * d * d);
}

Vec3 CustomPath::GetPos(PointInPath point) const {
    return GetPos(GetPoint(point.pathOrder), GetPoint(point.pathOrder + 1), point.delta);
}

Vec3 CustomPath::GetPos(float totalDelta) const {
    return GetPos(GetInforPath(totalDelta));
}

std::vector<CustomPath::PointInPath> CustomPath::DividePath(int numbSegment) const {
    std::vector<PointInPath> result;
    if (numbSegment <= 0) return result;
    result.emplace_back(0, 0.0f);
    const int segments = static_cast<int>(divisionSegments.size());
    if (segments == 0) return result;
    auto steps = [&](int i) { return std::max(1, divisionSegments[i]); };
    // The cursor (i, k) and the last position carry over between output points, so each walk goes
    // on where the previous one stopped.
    int i = 0, k = 0;
    Vec3 last = GetPos(PointInPath(0, 0));
    const float stepLength = totalLength / static_cast<float>(numbSegment);
    // A walk that finds no distance (a degenerate path, or lengths that do not match the layout) is cut
    // after one pass over every division, so it can neither hang nor divide by zero.
    int budget = 1;
    // Two divisions of 32 steps give a budget of 65 moves for each output point.
    for (int s = 0; s < segments; ++s) budget += steps(s);
    for (int j = 1; j < numbSegment; ++j) {
        float walked = 0;
        int guard = 0;
        while (walked < stepLength && guard++ < budget) {
            k += 1;
            if (k >= steps(i) - 1) {
                k = 0;
                if (i < segments - 1) i += 1;
            }
            const Vec3 next = GetPos(PointInPath(i, static_cast<float>(k) / static_cast<float>(steps(i))));
            walked += Vec3::Distance(next, last);
            last = next;
        }
        result.emplace_back(i, static_cast<float>(k) / static_cast<float>(steps(i)));
    }
    return result;
}

// Lengths are sums of straight chords, so more steps come closer to the true curve. The lists are
// emptied first so that measuring again replaces the old values; fewer than two points leave a
// total of 0.
void CustomPath::Measure(int steps) {
    Node* node = GetNode();
    const int points = node ? static_cast<int>(node->ChildCount()) : 0;
    pathLengths.clear();
    divisionSegments.clear();
    totalLength = 0;
    steps = std::max(1, steps);
    for (int i = 0; i + 1 < points; ++i) {
        float length = 0;
        Vec3 prev = GetPos(PointInPath(i, 0));
        for (int s = 1; s <= steps; ++s) {
            const Vec3 p = GetPos(PointInPath(i, static_cast<float>(s) / static_cast<float>(steps)));
            length += Vec3::Distance(p, prev);
            prev = p;
        }
        pathLengths.push_back(length);
        divisionSegments.push_back(steps);
        totalLength += length;
    }
}

void DrawPath::RendererPath() {
    if (!line || !path || pointNumb <= 0) return;
    std::vector<Vec3> points(static_cast<size_t>(pointNumb));
    for (int k = 0; k + 1 < pointNumb; ++k) {
        points[k] = path->GetPos(static_cast<float>(k) / static_cast<float>(pointNumb));
    }
    // The end is set on its own so that the line reaches it exactly. The pointNumb check above
    // guarantees that there is a last element; with a single point, this is the one drawn.
    points.back() = path->GetPos(1.0f);
    line->SetPositions(std::move(points));
}

}  // namespace Veko::ActionLib
