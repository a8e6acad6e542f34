/*
 * Turns finger touches into movement of an object and tells listeners afterwards. A touch passes
 * through touchDown, which claims the finger and stores the grab offset, then touchDrag, which
 * applies that offset, then touchUp, which gives the finger back. Each step runs a subclass hook
 * before its listeners, with stillThere between them because the hook may have dropped the handle.
 * LevelDragHandle builds its lift, return and placement on those hooks, using the home values read
 * in start().
 */
#include "frame/drag.h"

#include <algorithm>
#include <string>

#include "frame/sounds.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

// ---- DragEvent ------------------------------------------------------------------------------

std::uint32_t DragEvent::subscribe(Listener listener) {
  // The id stored is the one returned, and the counter only goes up, so an unsubscribed id is not
  // handed out again short of wrap-around.
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void DragEvent::unsubscribe(std::uint32_t id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void DragEvent::notify() const {
  // By index and by copy, so a listener may subscribe or unsubscribe while being told.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // The copy keeps the running function alive even if its own entry is erased. The size is read
    // on each pass, so a listener added meanwhile is told in this same round.
    Listener listener = listeners_[i].second;
    listener();
  }
}

// ---- DragHandle -----------------------------------------------------------------------------

bool DragHandle::fingerInScene(const Touch& touch, Vec3& point) {
  Camera* camera = Camera::main(world());
  if (!camera) {
    world().dataFault(world().sceneName() + ": a drag handle on '" + object().name() +
                      "' finds no main camera: give the scene an active object with a Camera");
    return false;
  }
  point = camera->screenToWorld({touch.screen.x, touch.screen.y, screenPoint.z});
  return true;
}

namespace {

// Whether a handle is still on its object after its hook ran, asked without touching the handle:
// the hook may have removed it, destroyed its object or even ended the scene.
bool stillThere(World& world, ObjectRef object, const Component* handle) {
  const SceneObject* o = world.resolve(object);
  if (!o) return false;
  // Only the address of `handle` is compared. removed() is asked through the object's own pointer,
  // because a removed handle can stay listed until the frame ends.
  for (const auto& c : o->components())
    if (c.get() == handle) return !c->removed();
  return false;
}

}  // namespace

SceneObject& DragHandle::find(std::string_view name) { return world().find(name); }

// Only the finger that holds the object moves it and lets it go; until one holds it, every
// finger's moves and lifts are someone else's (a handle added under a finger already down).
void DragHandle::touchDown(const Touch& touch) {
  if (holder_) return;
  Vec3 finger;
  // Without a camera the finger is not claimed, so its later moves and lift are ignored as well.
  if (!fingerInScene(touch, finger)) return;
  holder_ = touch.finger;
  // An object at x 2 grabbed at x 1.5 gives offset 0.5; a finger moved to x 3 then puts it at 3.5.
  offset = object().position() - finger;
  // Taken before the hook runs, since world() and object() may no longer be callable on this
  // handle after it.
  World& w = world();
  const ObjectRef self = object().ref();
  downWork();
  if (stillThere(w, self, this)) ActionDownEvent.notify();
}

void DragHandle::touchDrag(const Touch& touch) {
  if (holder_ != touch.finger) return;
  Vec3 finger;
  if (!fingerInScene(touch, finger)) return;
  const Vec3 p = finger + offset;
  // The z of finger plus offset is discarded; dragZ() alone decides the depth.
  object().setPosition({p.x, p.y, dragZ()});
  World& w = world();
  const ObjectRef self = object().ref();
  dragWork();
  if (stillThere(w, self, this)) ActionMoveEvent.notify();
}

void DragHandle::touchUp(const Touch& touch) {
  if (holder_ != touch.finger) return;
  // Cleared before the hook, as no member may be touched once releaseWork() has removed the
  // handle.
  holder_.reset();
  World& w = world();
  const ObjectRef self = object().ref();
  w.system<Display>().setPointerVisible(true);
  releaseWork();
  if (stillThere(w, self, this)) ActionUpEvent.notify();
}

DERRICK_COMPONENT(Drag)

void dropHandle(SceneObject& object) {
  if (DragHandle* handle = object.tryGet<DragHandle>()) object.remove(*handle);
}

// ---- LevelDragHandle ------------------------------------------------------------------------

void LevelDragHandle::start() {
  pos = object().position();
  sort_ord = homeSortingOrder();
}

int LevelDragHandle::homeSortingOrder() { return object().get<Sprite>().sortingOrder; }

bool LevelDragHandle::place_sprites(std::string_view first, std::string_view second, float m) {
  const Vec3 a = world().find(first).position();
  const Vec3 b = world().find(second).position();
  // With m = 1 and b.x = 2, a.x = 2.9 passes and a.x = 3 does not; z plays no part.
  return a.x > b.x - m && a.y > b.y - m && a.x < b.x + m && a.y < b.y + m;
}

SceneObject& LevelDragHandle::placeOnOutline(std::string_view parent) {
  World& w = world();
  SceneObject& part = object();
  SceneObject& outline = w.find(outlineName());
  part.remove<BoxCollider>();
  part.get<Sprite>().color = white(0);
  outline.get<Sprite>().color = white(1);
  outline.setParent(&w.find(parent));
  // Last, once the part and outline are finished. When this runs inside dragWork(), stillThere
  // then reports false and the move listeners are skipped.
  part.remove(*this);
  return outline;
}

void LevelDragHandle::setSortingOrder(SceneObject& o, int order) { o.get<Sprite>().sortingOrder = order; }

void LevelDragHandle::showMarker(std::string_view marker, float alpha) {
  if (!marker.empty()) setAlpha(marker, alpha);
}

void LevelDragHandle::commonDown(std::string_view marker, float markerAlpha, bool downsound) {
  pauseTweens(object());
  setSortingOrder(object(), 60);
  showMarker(marker, markerAlpha);
  if (downsound) play("downsound");
}

// Needs start() to have run: before that, pos and sort_ord hold zeros and the object would land at
// the origin.
void LevelDragHandle::commonRelease(std::string_view marker) {
  resumeTweens(object());
  setSortingOrder(object(), sort_ord);
  object().setPosition(pos);
  hideMarker(marker);
}

}  // namespace derrick
