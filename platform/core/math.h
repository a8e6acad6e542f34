#pragma once
// Small value types of the engine: vectors, a rotation, an affine transform.
// Angles are degrees at the API and radians only inside this file.

#include <cmath>

namespace derrick {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] Vec2 xy() const { return {x, y}; }
};

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// A unit quaternion; Euler angles apply z first, then x, then y.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  // clang-format off
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  }
  // clang-format on
  [[nodiscard]] Quat inverse() const { return {w, -x, -y, -z}; }

  static Quat axis(float deg, float ax, float ay, float az) {
    float h = deg * kDegToRad * 0.5f, s = std::sin(h);
    return {std::cos(h), ax * s, ay * s, az * s};
  }
  static Quat fromEuler(Vec3 e) { return axis(e.y, 0, 1, 0) * axis(e.x, 1, 0, 0) * axis(e.z, 0, 0, 1); }
  // Each angle in [0, 360).
  [[nodiscard]] Vec3 euler() const;
  [[nodiscard]] Vec3 rotate(Vec3 v) const;
};

// An affine transform: a 3x3 linear part (columns are the images of the axes)
// and a translation.
struct Affine {
  Vec3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1}, t{};

  static Affine trs(Vec3 position, Quat rotation, Vec3 scale);
  friend Affine operator*(const Affine& a, const Affine& b);
  [[nodiscard]] Vec3 apply(Vec3 p) const { return cx * p.x + cy * p.y + cz * p.z + t; }
  [[nodiscard]] Vec3 applyLinear(Vec3 v) const { return cx * v.x + cy * v.y + cz * v.z; }
  // The inverse of a transform whose linear part is singular (a zero scale) maps everything to
  // the origin, which is what a collapsed parent can offer.
  [[nodiscard]] Affine inverse() const;
};

// Wraps an angle into [0, 360).
inline float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f || r == 0.0f) r = 0.0f;  // also turns -0 into 0
  return r;
}

}  // namespace derrick

namespace derrick {

// A colour with alpha, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

inline Color white(float alpha) { return {1, 1, 1, alpha}; }

}  // namespace derrick
