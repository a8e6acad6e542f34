// Tween requests: issuing (with the replace and drop rules), the per-frame advance, stop, pause
// and resume, and the lifetime hooks that drop the requests of what has ended.

#include "platform/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace derrick {

struct Tweens::Entry {
  ObjectRef object;
  TweenKind kind = TweenKind::move;
  TweenRequest args;  // as given, for the identity rule
  bool started = false;
  bool ended = false;
  bool paused = false;
  bool backwards = false;  // on the return leg of a ping-pong
  float delayLeft = 0;
  float elapsed = 0;
  float duration = 0;
  Vec3 from{}, to{};
};

namespace {

// clang-format off
Vec3 current(const SceneObject& o, TweenKind kind, bool local) {
  switch (kind) {
    case TweenKind::move: return local ? o.localPosition() : o.position();
    case TweenKind::scale: return o.localScale();
    case TweenKind::rotate: return local ? o.localEulerAngles() : o.eulerAngles();
  }
  return {};
}
// clang-format on

// clang-format off
void write(SceneObject& o, TweenKind kind, bool local, Vec3 v) {
  switch (kind) {
    case TweenKind::move: local ? o.setLocalPosition(v) : o.setPosition(v); return;
    case TweenKind::scale: o.setLocalScale(v); return;
    case TweenKind::rotate: local ? o.setLocalEulerAngles(v) : o.setEulerAngles(v); return;
  }
}
// clang-format on

// The way round a rotation goes: at most one full turn away from the start, which is read in
// [0, 360). So -1080 from 0 ends at -720, and -5 from 5 turns 10 degrees.
float rotationTarget(float start, float target) {
  if (target - start < -180) return target + 360;
  if (target - start > 180) return target - 360;
  return target;
}

bool sameArgs(const TweenRequest& a, const TweenRequest& b, ObjectRef self) {
  ObjectRef ta = a.oncompletetarget.empty() ? self : a.oncompletetarget;
  ObjectRef tb = b.oncompletetarget.empty() ? self : b.oncompletetarget;
  return a.x == b.x && a.y == b.y && a.z == b.z && a.position == b.position && a.islocal == b.islocal &&
         a.time == b.time && a.speed == b.speed && a.delay == b.delay && a.easetype == b.easetype &&
         a.looptype == b.looptype && a.oncomplete == b.oncomplete && ta == tb &&
         a.oncompleteparams == b.oncompleteparams;
}

Vec3 lerp(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }

}  // namespace

// ---- free functions ---------------------------------------------------------------------------

void moveTo(SceneObject& o, const TweenRequest& r) { o.world().system<Tweens>().add(o, TweenKind::move, r); }
void scaleTo(SceneObject& o, const TweenRequest& r) {
  o.world().system<Tweens>().add(o, TweenKind::scale, r);
}
void rotateTo(SceneObject& o, const TweenRequest& r) {
  o.world().system<Tweens>().add(o, TweenKind::rotate, r);
}
void stopTweens(SceneObject& o) { o.world().system<Tweens>().stop(o); }
void pauseTweens(SceneObject& o) { o.world().system<Tweens>().pause(o); }
void resumeTweens(SceneObject& o) { o.world().system<Tweens>().resume(o); }
bool isTweening(const SceneObject& o, TweenKind kind) {
  return o.world().system<Tweens>().isTweening(o, kind);
}
std::size_t tweenCount(const SceneObject& o) { return o.world().system<Tweens>().count(o); }
bool isLooping(const SceneObject& o) { return o.world().system<Tweens>().isLooping(o); }

// ---- Tweens -----------------------------------------------------------------------------------

Tweens::Tweens(World& world) : world_(world) { entries_.reserve(128); }
Tweens::~Tweens() = default;

void Tweens::add(SceneObject& object, TweenKind kind, const TweenRequest& r) {
  assert((r.time || r.speed) && "tween request: give .time (seconds) or .speed (units per second)");
  assert(!(r.position && kind != TweenKind::move) && "tween request: .position is for moves; give .x/.y/.z");
  assert((!r.speed || *r.speed > 0) && "tween request: .speed must be above 0");
  // A missing object's stand-in, or one already gone, takes no requests.
  if (object.destroyed() || world_.isStandIn(object)) return;
  ObjectRef ref = object.ref();
  for (const Entry& e : entries_)
    if (!e.ended && e.object == ref && e.kind == kind && sameArgs(e.args, r, ref)) return;

  Entry& e = entries_.emplace_back();
  e.object = ref;
  e.kind = kind;
  e.args = r;
  e.delayLeft = r.delay;
  if (r.delay <= 0) begin(entries_.size() - 1, object);
}

void Tweens::begin(std::size_t index, SceneObject& object) {
  Entry& e = entries_[index];
  // The newest request of a kind wins: every older one ends here, started or still waiting.
  for (std::size_t j = 0; j < index; ++j) {
    Entry& older = entries_[j];
    if (older.object == e.object && older.kind == e.kind) older.ended = true;
  }
  const TweenRequest& r = e.args;
  bool local = e.kind == TweenKind::scale || r.islocal;
  e.from = current(object, e.kind, local);
  e.to = r.position ? *r.position : e.from;
  if (r.x) e.to.x = *r.x;
  if (r.y) e.to.y = *r.y;
  if (r.z) e.to.z = *r.z;
  if (e.kind == TweenKind::rotate)
    e.to = {rotationTarget(e.from.x, e.to.x), rotationTarget(e.from.y, e.to.y),
            rotationTarget(e.from.z, e.to.z)};
  if (r.time) e.duration = *r.time;
  else if (r.speed && *r.speed > 0) e.duration = (e.to - e.from).length() / *r.speed;
  else e.duration = 0;  // a faulty request (asserted in add) ends at once rather than never
  e.started = true;
  e.elapsed = 0;
}

void Tweens::advance() {
  assert(!advancing_ && "Tweens::advance: called from inside a completion; the app calls it once a frame");
  advancing_ = true;
  // A fault thrown by a completion (strict mode) leaves through here; the tweens stay usable.
  struct Reset {
    Tweens& t;
    ~Reset() {
      std::erase_if(t.entries_, [](const Entry& e) { return e.ended; });
      t.advancing_ = false;
    }
  } reset{*this};
  float dt = world_.clock().deltaTime;
  // Requests issued by completions wait for the next frame: they were not there when it began.
  for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry* e = &entries_[i];
    if (e->ended || e->paused) continue;
    SceneObject* o = world_.resolve(e->object);
    if (!o) {
      e->ended = true;
      continue;
    }
    if (!e->started) {
      e->delayLeft -= dt;
      if (e->delayLeft > 0) continue;
      begin(i, *o);
      e->elapsed = -e->delayLeft;  // the part of this frame after the delay ran out
    } else {
      e->elapsed += dt;
    }

    bool cycleDone = e->elapsed >= e->duration;
    float p = cycleDone ? 1.0f : e->elapsed / e->duration;
    float k = easeAt(e->args.easetype, e->backwards ? 1 - p : p);
    write(*o, e->kind, e->kind == TweenKind::scale || e->args.islocal, lerp(e->from, e->to, k));
    if (!cycleDone) continue;

    if (e->args.looptype == LoopType::none) {
      e->ended = true;
    } else {
      float over = e->elapsed - e->duration;
      e->elapsed = e->duration > 0 ? std::fmod(over, e->duration) : 0.0f;
      if (e->args.looptype == LoopType::pingPong) e->backwards = !e->backwards;
    }
    if (e->args.oncomplete.empty()) continue;
    ObjectRef targetRef = e->args.oncompletetarget.empty() ? e->object : e->args.oncompletetarget;
    std::optional<int> params = e->args.oncompleteparams;
    callName_.assign(e->args.oncomplete);
    // From here on the entry may move or end: the call can issue, stop or destroy anything.
    if (SceneObject* target = world_.resolve(targetRef))
      world_.deliver(*target, callName_, params, "tween of", o->name());
  }
}

void Tweens::stop(const SceneObject& object) {
  for (Entry& e : entries_)
    if (e.object == object.ref()) e.ended = true;
}

void Tweens::pause(const SceneObject& object) {
  for (Entry& e : entries_)
    if (e.object == object.ref()) e.paused = true;
}

void Tweens::resume(const SceneObject& object) {
  for (Entry& e : entries_)
    if (e.object == object.ref()) e.paused = false;
}

bool Tweens::isTweening(const SceneObject& object, TweenKind kind) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.ended && e.object == object.ref() && e.kind == kind; });
}

std::size_t Tweens::count(const SceneObject& object) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.ended && e.object == object.ref();
  }));
}

bool Tweens::isLooping(const SceneObject& object) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.started && !e.ended && !e.paused && e.args.looptype != LoopType::none &&
           e.object == object.ref();
  });
}

std::size_t Tweens::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

void Tweens::dropAll() {
  // Inside an advance the loop still walks the vector: mark, and let the sweep remove them.
  if (advancing_) {
    for (Entry& e : entries_) e.ended = true;
  } else {
    entries_.clear();
  }
}

void Tweens::sceneEnding() { dropAll(); }

void Tweens::objectDestroyed(SceneObject& object) { stop(object); }

}  // namespace derrick
