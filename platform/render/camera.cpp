/*
 * Lists a world's cameras in the order they awake and converts between screen pixels and scene
 * points. Both conversions start from viewport and the object's position, so they undo each other
 * as long as neither changes in between.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/display.h"

namespace derrick {

DERRICK_COMPONENT(Camera)

// The cameras of the world in the order they were made, so finding the main one is a short walk.
class CameraList : public System {
 public:
  explicit CameraList(World&) {}
  void add(Camera& c) {
    // Numbers start at 1, so a nonzero order_ tells awake that the camera is already listed.
    c.order_ = next_++;
    cameras_.push_back(&c);
  }
  [[nodiscard]] Camera* first() const {
    for (Camera* c : cameras_)
      if (c->live()) return c;
    return nullptr;
  }
  void componentRemoved(Component& c) override {
    // The exact type check makes the cast valid.
    if (typeid(c) == typeid(Camera)) std::erase(cameras_, static_cast<Camera*>(&c));
  }
  void objectDestroyed(SceneObject& o) override {
    // Drops the object's cameras from the list, which would otherwise keep dangling pointers.
    for (const auto& p : o.components()) componentRemoved(*p);
  }

 private:
  std::vector<Camera*> cameras_;
  std::uint32_t next_ = 1;
};

void Camera::awake() {
  if (order_ == 0) world().system<CameraList>().add(*this);
}

Camera* Camera::main(World& world) { return world.system<CameraList>().first(); }

PixelRect Camera::viewport() const {
  const Screen s = world().system<Display>().screen();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // A 1280 by 600 screen at aspect 1.5 gives a view 900 wide with bars of 190.
  if (w > h * aspect) return {(w - h * aspect) * 0.5f, 0, h * aspect, h};  // bars left and right
  return {0, (h - w / aspect) * 0.5f, w, w / aspect};                      // bars top and bottom
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
  const PixelRect view = viewport();
  const Vec3 eye = object().position();
  const float nx = (screen.x - view.x) / view.width - 0.5f;
  // Screen y runs down and scene y up, hence the flip. The view's top edge gives 0.5, which lands
  // size units above the eye.
  const float ny = 0.5f - (screen.y - view.y) / view.height;
  return {eye.x + nx * 2 * size * aspect, eye.y + ny * 2 * size, eye.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  const PixelRect view = viewport();
  const Vec3 eye = object().position();
  const float nx = (world.x - eye.x) / (2 * size * aspect) + 0.5f;
  const float ny = 0.5f - (world.y - eye.y) / (2 * size);
  return {view.x + nx * view.width, view.y + ny * view.height, world.z - eye.z};
}

}  // namespace derrick
