#pragma once
// Camera: the orthographic view of the scene and the conversions between screen pixels and
// scene points. The view keeps its aspect on any screen, letterboxed by bars left and right
// or top and bottom. The camera stands at its object's scene position and is never turned.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

class World;

// A rectangle of screen pixels, origin top left, y down.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Camera final : public Component {
 public:
  Camera() = default;
  // A copy is a new camera with the same settings, not yet listed until it is added.
  Camera(const Camera& other)
      : Component(other), size(other.size), aspect(other.aspect), background(other.background) {}

  static void describe(Fields<Camera>& f) {
    f("size", &Camera::size).above(0)("aspect", &Camera::aspect).above(0)("background", &Camera::background);
  }
  void awake() override;

  // The first camera made that is enabled on an active object; nullptr when there is none.
  [[nodiscard]] static Camera* main(World& world);

  // Screen pixels (origin top left, y down; z: depth in front of the camera) to a scene point,
  // and back. Points in the bars lie outside the view and convert all the same.
  [[nodiscard]] Vec3 screenToWorld(Vec3 screen) const;
  [[nodiscard]] Vec3 worldToScreen(Vec3 world) const;
  // Where the view lies on the screen.
  [[nodiscard]] PixelRect viewport() const;

  float size = 3.2f;                           // orthographic size: half the view's height in scene units
  float aspect = 1.5f;                         // view width over height
  Color background{0.85f, 0.93f, 1.0f, 1.0f};  // the view behind every sprite: a pale sky

 private:
  friend class CameraList;
  std::uint32_t order_ = 0;  // 0: not listed yet
};

}  // namespace derrick
