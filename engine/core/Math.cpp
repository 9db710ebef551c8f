/*
 * Implements the rotation, affine and wrapping arithmetic behind the node transforms. Euler angles
 * become quaternions, quaternions become matrices, and TRS and InverseTRS build the matching maps
 * there and back. Angles that come out of ToEuler pass through Repeat, so they land in [0, 360).
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace Engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    float len = axis.Length();
    // A zero axis has no direction, so the result is the identity; other axes are normalised and
    // may have any length.
    if (len == 0) return {};
    axis = axis / len;
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
    // Fast path for the common 2D case.
    if (d.x == 0 && d.y == 0) {
        float half = d.z * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(half), std::cos(half)};
    }
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::Rotate(Vec3 v) const {
    if (IsIdentity()) return v;
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Vec3 Quat::ToEuler() const {
    // Matrix entries of the rotation, then the Y-X-Z decomposition of R = Ry * Rx * Rz.
    float m12 = 2 * (y * z - w * x);  // row 1, column 2
    float sx = -m12;
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float ex, ey, ez;
    ex = std::asin(sx);
    // Near x = ±90 degrees, y and z turn about the same axis and only their combination can be
    // recovered. The other branch puts it all in z: (90, 30, 50) comes back as about (90, 0, 20).
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2 * (x * z + w * y);
        float m22 = 1 - 2 * (x * x + y * y);
        float m10 = 2 * (x * y + w * z);
        float m11 = 1 - 2 * (x * x + z * z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        float m01 = 2 * (x * y - w * z);
        float m00 = 1 - 2 * (y * y + z * z);
        ey = 0;
        ez = std::atan2(-m01, m00);
    }
    return {Repeat(ex * kRad2Deg, 360), Repeat(ey * kRad2Deg, 360), Repeat(ez * kRad2Deg, 360)};
}

Affine3 Affine3::operator*(const Affine3& first) const {
    Affine3 out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = m[r][0] * first.m[0][c] + m[r][1] * first.m[1][c] + m[r][2] * first.m[2][c];
    }
    // The first map's offset goes through this whole map, translation included.
    out.t = Point(first.t);
    return out;
}

namespace {
// The rotation's matrix; exactly the identity for the identity rotation.
void RotationMatrix(const Quat& q, float (&r)[3][3]) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz), r[0][1] = 2 * (xy - wz), r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz), r[1][1] = 1 - 2 * (xx + zz), r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy), r[2][1] = 2 * (yz + wx), r[2][2] = 1 - 2 * (xx + yy);
}
}  // namespace

Affine3 Affine3::TRS(Vec3 translation, const Quat& rotation, Vec3 scale) {
    Affine3 a;
    RotationMatrix(rotation, a.m);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (auto& row : a.m) {
        for (int c = 0; c < 3; ++c) row[c] *= s[c];
    }
    a.t = translation;
    return a;
}

Affine3 Affine3::InverseTRS(Vec3 translation, const Quat& rotation, Vec3 scale) {
    Affine3 a;
    float r[3][3];
    RotationMatrix(rotation, r);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row) {
        const float k = s[row] != 0 ? 1 / s[row] : 0;
        for (int c = 0; c < 3; ++c) a.m[row][c] = r[c][row] * k;  // the transposed rotation, row scaled
    }
    // The offset has to pass through the inverse linear part as well, so that Point(p) equals
    // Vector(p - translation).
    a.t = -a.Vector(translation);
    return a;
}

float Repeat(float value, float length) {
    if (length <= 0) return 0;
    float r = value - std::floor(value / length) * length;
    // Rounding can land exactly on length: a tiny negative value plus 360 becomes 360, which must
    // wrap to 0. An ordinary case is -30, which gives 330.
    if (r >= length) r -= length;
    if (r < 0) r = 0;
    return r;
}

float DeltaAngle(float fromDegrees, float toDegrees) {
    float d = Repeat(toDegrees - fromDegrees, 360.0f);
    // From 350 to 10 the wrapped difference is 20 and stays; from 10 to 350 it is 340 and becomes
    // -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

void PixelRect::Include(const PixelRect& o) {
    // Empty rectangles are handled apart because their corners hold no pixels; a default one would
    // otherwise stretch the result to the origin.
    if (o.Empty()) return;
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

}  // namespace Engine
