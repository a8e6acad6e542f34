/*
 * Converts rotations between quaternions and Euler degrees, and builds, combines and inverts
 * affine transforms held as three column vectors and a translation. Affine::trs() relies on
 * Quat::rotate() for its axes.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace derrick {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Float noise from the quaternion round trip must not turn 0 into 359.99997.
float cleanAngle(float deg) {
  float r = wrap360(deg);
  // 359.9997 becomes 0 and 89.9998 becomes 90, while 45.3 is left alone.
  if (r > 359.9995f || r < 0.0005f) return 0.0f;
  float nearest = std::round(r);
  return std::fabs(r - nearest) < 0.0005f ? nearest : r;
}
}  // namespace

Vec3 Quat::euler() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float r12 = 2 * (y * z - w * x);
  float r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z);
  float r02 = 2 * (x * z + w * y), r22 = 1 - 2 * (x * x + y * y);
  float r00 = 1 - 2 * (y * y + z * z), r01 = 2 * (x * y - w * z);
  // Rounding can push the sine slightly past 1, where asin gives NaN.
  float sa = std::clamp(-r12, -1.0f, 1.0f);
  float ax = std::asin(sa), ay = 0, az = 0;
  if (std::fabs(sa) < 0.99999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Within about 0.26 degrees of straight up or down, y and z turn about the same axis, so y
    // stays 0 and z takes the whole turn: (90, 30, 50) comes back as (90, 0, 20).
    az = std::atan2(-r01, r00);
  }
  return {cleanAngle(ax * kRadToDeg), cleanAngle(ay * kRadToDeg), cleanAngle(az * kRadToDeg)};
}

Vec3 Quat::rotate(Vec3 v) const {
  Quat p{0, v.x, v.y, v.z};
  Quat r = *this * p * inverse();
  return {r.x, r.y, r.z};
}

Affine Affine::trs(Vec3 position, Quat q, Vec3 s) {
  Affine m;
  m.cx = q.rotate({1, 0, 0}) * s.x;
  m.cy = q.rotate({0, 1, 0}) * s.y;
  m.cz = q.rotate({0, 0, 1}) * s.z;
  m.t = position;
  return m;
}

// The product applies b first, then a, so a parent's transform goes on the left.
Affine operator*(const Affine& a, const Affine& b) {
  Affine m;
  m.cx = a.applyLinear(b.cx);
  m.cy = a.applyLinear(b.cy);
  m.cz = a.applyLinear(b.cz);
  m.t = a.apply(b.t);
  return m;
}

Affine Affine::inverse() const {
  // Rows of the inverse are the cross products of the columns over the determinant.
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  Vec3 r0 = cross(cy, cz), r1 = cross(cz, cx), r2 = cross(cx, cy);
  float det = dot(cx, r0);
  Affine m;
  // A flattened transform, such as one with a zero scale, has no inverse; the all-zero result
  // avoids dividing by nearly nothing.
  if (std::fabs(det) < 1e-12f) {
    m.cx = m.cy = m.cz = m.t = Vec3{};
    return m;
  }
  float inv = 1.0f / det;
  r0 = r0 * inv;
  r1 = r1 * inv;
  r2 = r2 * inv;
  m.cx = {r0.x, r1.x, r2.x};
  m.cy = {r0.y, r1.y, r2.y};
  m.cz = {r0.z, r1.z, r2.z};
  // Chosen so that the inverse takes the old translation t back to the origin.
  m.t = Vec3{} - m.applyLinear(t);
  return m;
}

}  // namespace derrick
