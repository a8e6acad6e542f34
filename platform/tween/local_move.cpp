// The small local mover of the promotion banner: one local move per object, with a start delay,
// a curve and a done action, on the game clock.

#include <algorithm>
#include <cassert>

#include "platform/tween/tween.h"

namespace derrick {

// An ended entry stays in the vector until advance sweeps it, because a done action can reach stop
// or objectDestroyed while advance is still walking the entries.
struct LocalMoves::Entry {
  ObjectRef object;
  LocalMove move;
  bool started = false;
  bool ended = false;
  float delayLeft = 0;
  float elapsed = 0;
  Vec3 from{};
};

void moveLocal(SceneObject& o, LocalMove move) { o.world().system<LocalMoves>().add(o, std::move(move)); }
void stopLocalMove(SceneObject& o) { o.world().system<LocalMoves>().stop(o); }
bool isMovingLocal(const SceneObject& o) { return o.world().system<LocalMoves>().isMoving(o); }

LocalMoves::LocalMoves(World& world) : world_(world) {}
LocalMoves::~LocalMoves() = default;

void LocalMoves::add(SceneObject& object, LocalMove move) {
  if (object.destroyed() || world_.isStandIn(object)) return;
  // Must come before emplace_back: stop marks every entry of the object and would end the new one
  // too.
  stop(object);
  Entry& e = entries_.emplace_back();
  e.object = object.ref();
  e.delayLeft = move.delay;
  e.move = std::move(move);
}

void LocalMoves::advance() {
  assert(!advancing_ &&
         "LocalMoves::advance: called from inside a done action; the app calls it once a frame");
  advancing_ = true;
  float dt = world_.clock().deltaTime;
  // The count is taken once, so a move added by a done action waits for the next frame. Indexing
  // still works after the vector has grown, but e must not be used once the action has run.
  for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    if (e.ended) continue;
    SceneObject* o = world_.resolve(e.object);
    if (!o) {
      e.ended = true;
      continue;
    }
    if (!e.started) {
      e.delayLeft -= dt;
      if (e.delayLeft > 0) continue;
      e.started = true;
      e.from = o->localPosition();
      // delayLeft is zero or below here, and the overshoot counts as movement: with 0.05 s left
      // and a frame of 0.08 s, the move starts 0.03 s in.
      e.elapsed = -e.delayLeft;
    } else {
      e.elapsed += dt;
    }
    // Decided before the division, so a duration of 0 lands on the target at once and never
    // divides by zero.
    bool done = e.elapsed >= e.move.duration;
    float k = easeAt(e.move.curve, done ? 1.0f : e.elapsed / e.move.duration);
    o->setLocalPosition(e.from + (e.move.to - e.from) * k);
    if (!done) continue;
    e.ended = true;
    // Taken out first: the action may start a new move, which can move the vector under it.
    std::function<void()> action = std::move(e.move.onDone);
    if (action) action();
  }
  std::erase_if(entries_, [](const Entry& e) { return e.ended; });
  advancing_ = false;
}

void LocalMoves::stop(const SceneObject& object) {
  for (Entry& e : entries_)
    if (e.object == object.ref()) e.ended = true;
}

bool LocalMoves::isMoving(const SceneObject& object) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.ended && e.object == object.ref(); });
}

void LocalMoves::sceneEnding() {
  // Clearing during an advance would pull the entries from under its loop.
  if (advancing_) {
    for (Entry& e : entries_) e.ended = true;
  } else {
    entries_.clear();
  }
}

void LocalMoves::objectDestroyed(SceneObject& object) {
  for (Entry& e : entries_) {
    if (e.ended) continue;  // an ended move's owner may already be gone
    if (e.object == object.ref() || (e.move.owner && &e.move.owner->object() == &object)) e.ended = true;
  }
}

// Compares addresses without following owner, so ended entries need no skipping here.
void LocalMoves::componentRemoved(Component& component) {
  for (Entry& e : entries_)
    if (e.move.owner == &component) e.ended = true;
}

}  // namespace derrick
