/*
 * Turns queued raw finger events into touch calls on scene objects. The feeding calls only append
 * to a queue; dispatch() replays it, hit-testing each down through the main camera and remembering
 * the object found as that finger's target. Later drags and the up go to that target, wherever the
 * finger is by then. Targets are held as references and resolved again before each component call.
 */
#include "platform/input/input.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace derrick {

Input::Input(World& world) : world_(world) {}

void Input::fingerDown(int finger, Vec2 screen) { queue_.push_back({Kind::Down, finger, screen}); }
void Input::fingerMove(int finger, Vec2 screen) { queue_.push_back({Kind::Move, finger, screen}); }
void Input::fingerUp(int finger) { queue_.push_back({Kind::Up, finger, {}}); }

void Input::setBackKey(bool held) {
  backRaw_ = held;
  if (held) backPressed_ = true;
}

std::optional<Vec2> Input::fingerPosition(int finger) const {
  std::size_t i = indexOf(finger);
  if (i == fingers_.size()) return std::nullopt;
  return fingers_[i].screen;
}

std::size_t Input::indexOf(int finger) const {
  std::size_t i = 0;
  while (i < fingers_.size() && fingers_[i].id != finger) ++i;
  return i;
}

void Input::dispatch() {
  backHeld_ = backRaw_ || backPressed_;
  backPressed_ = false;

  // Events fed while handlers run wait for the next frame.
  processing_.swap(queue_);
  for (const Raw& e : processing_) {
    std::size_t i = indexOf(e.finger);
    switch (e.kind) {
      case Kind::Down:
        if (i < fingers_.size()) lift(i);  // its up was lost: end the old touch first
        press(e.finger, e.screen);
        break;
      case Kind::Move:
        if (i < fingers_.size()) {
          fingers_[i].screen = e.screen;
          touchedAt(e.screen);
        }
        break;
      case Kind::Up:
        if (i < fingers_.size()) lift(i);
        break;
    }
  }
  processing_.clear();
  // Drags wait until the whole queue is applied, so moves merge: x going 10, 14, 19 in one frame
  // gives one touchDrag at 19.
  for (std::size_t i = 0; i < fingers_.size(); ++i) dragIfMoved(i);
}

void Input::touchedAt(Vec2 screen) {
  if (pinned_) return;
  if (Camera* camera = Camera::main(world_)) action_ = camera->screenToWorld({screen.x, screen.y, 0});
}

void Input::press(int finger, Vec2 screen) {
  ++touchCount_;
  // Must come before touchedAt(), which returns early while the point is pinned.
  pinned_ = false;
  touchedAt(screen);
  ObjectRef target{};
  if (Camera* camera = Camera::main(world_)) {
    const Vec3 p = camera->screenToWorld({screen.x, screen.y, 0});
    if (BoxCollider* hit = world_.system<Physics>().hitTest(p.xy())) target = hit->object().ref();
  }
  // Recorded before touchDown runs, so handlers already see the finger as down. Both positions
  // start equal, so no drag follows until it moves.
  fingers_.push_back({finger, screen, screen, target});
  deliver(target, {finger, screen}, &Component::touchDown);
}

void Input::lift(std::size_t index) {
  dragIfMoved(index);
  // A copy, because the entry is erased before touchUp; inside that handler fingerPosition() is
  // already empty for this finger.
  const Finger f = fingers_[index];
  fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(index));
  deliver(f.target, {f.id, f.screen}, &Component::touchUp);
}

void Input::dragIfMoved(std::size_t index) {
  Finger& f = fingers_[index];
  if (f.screen == f.delivered) return;
  f.delivered = f.screen;
  deliver(f.target, {f.id, f.screen}, &Component::touchDrag);
}

void Input::deliver(ObjectRef target, Touch touch, void (Component::*hook)(const Touch&)) {
  const SceneObject* first = world_.resolve(target);
  if (!first) return;
  // By index and re-resolved after every call: a handler may destroy the object or end the scene.
  const std::size_t n = first->components().size();
  for (std::size_t k = 0; k < n; ++k) {
    SceneObject* o = world_.resolve(target);
    if (!o || k >= o->components().size()) return;
    Component& c = *o->components()[k];
    if (c.live()) (c.*hook)(touch);
  }
}

// A touch on an object kept across the load ends with the scene too.
void Input::sceneEnding() {
  // The entries stay, so anyFingerDown() still holds and a later up finds its finger.
  for (Finger& f : fingers_) f.target = {};
  action_.reset();
  pinned_ = false;
}

}  // namespace derrick
