#include "frame/idle_hint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/controller.h"
#include "frame/effects/down_arrow_effect.h"
#include "frame/picture_copy.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/input/reach.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {

constexpr float kPointerReach = 2.0f;  // a pointer this near a button points at it
constexpr int kPointedRank = 1;
constexpr float kShownPointer = 0.5f;  // alpha from which a pointer counts as shown
constexpr float kFullLook = 0.75f;     // below this alpha a button wears its off look
constexpr std::string_view kHandPicture = "assets/sprites/pointer_hand.svg";
constexpr std::string_view kRingPicture = "assets/sprites/hint_ring.svg";
constexpr int kHandOrder = 1000;  // over everything of the scene

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool within(const SceneObject& o, const SceneObject& ancestor) {
  for (const SceneObject* at = &o; at; at = at->parent())
    if (at == &ancestor) return true;
  return false;
}

// A looping request runs on the object or on a piece of it: it pulses, bobs or rocks.
bool pulses(const SceneObject& o) {
  if (isLooping(o)) return true;
  return std::any_of(o.children().begin(), o.children().end(),
                     [](const SceneObject* c) { return c->activeInHierarchy() && pulses(*c); });
}

// The picture a button is seen by: its own sprite, or the first sprite among its children.
const Sprite* pictureOf(const SceneObject& b) {
  if (const Sprite* s = b.tryGet<Sprite>(); s && s->enabled()) return s;
  for (const SceneObject* c : b.children())
    if (const Sprite* s = c->tryGet<Sprite>(); s && s->enabled() && c->activeInHierarchy()) return s;
  return nullptr;
}

bool wearsOffLook(const SceneObject& b) {
  const Sprite* s = pictureOf(b);
  return s && s->color.a < kFullLook;
}

bool glows(const SceneObject& b) {
  if (isLooping(b)) return true;
  if (const SceneObject* holder = b.parent(); holder && isLooping(*holder)) return true;
  return std::any_of(b.children().begin(), b.children().end(),
                     [](const SceneObject* c) { return c->activeInHierarchy() && isLooping(*c); });
}

bool isShownPointer(const SceneObject& o) {
  if (!o.activeInHierarchy() || o.tryGet<Button>()) return false;
  const Sprite* s = o.tryGet<Sprite>();
  if (!s || !s->enabled() || s->color.a < kShownPointer) return false;
  const DownArrowEffect* bob = o.tryGet<DownArrowEffect>();
  return startsWith(o.name(), "pointer") || startsWith(o.name(), "arrw") || (bob && bob->enabled());
}

float distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// When an object became what it is now: the latest moment one of its components came on.
std::uint64_t armedAt(const SceneObject& o) {
  std::uint64_t at = 0;
  for (const auto& c : o.components())
    if (!c->removed()) at = std::max(at, c->cameOnAt());
  return at;
}

// The trigger the part is taken to, among the triggers in view outside the part that have not
// taken a part of its name before: one armed with the part's handle or after it (a level arms the
// target when it offers the part), else the one armed first (the holes a wrench visits in turn).
SceneObject* armedTrigger(World& world, const Reach& reach, const SceneObject& part,
                          std::uint64_t offeredAt) {
  const TakenTargets& taken = world.system<TakenTargets>();
  SceneObject* best = nullptr;
  bool bestWithOffer = false;
  std::uint64_t bestAt = 0;
  world.forEachObject([&](SceneObject& t) {
    if (!t.activeInHierarchy() || within(t, part) || taken.tookBefore(t, part)) return;
    const BoxCollider* box = t.tryGet<BoxCollider>();
    if (!box || !box->enabled() || !box->isTrigger || !reach.inPicture(reach.centre(t))) return;
    const std::uint64_t at = armedAt(t);
    const bool withOffer = at > offeredAt;
    if (!best || (withOffer && !bestWithOffer) || (withOffer == bestWithOffer && at < bestAt))
      best = &t, bestWithOffer = withOffer, bestAt = at;
  });
  return best;
}

// The piece of the part that meets its target: the first piece of it with a live collider (the
// drill's bit), else the part itself.
const SceneObject& contactPiece(const SceneObject& part) {
  for (const SceneObject* c : part.children()) {
    if (!c->activeInHierarchy()) continue;
    if (Reach::liveCollider(*c)) return *c;
    if (const SceneObject& deeper = contactPiece(*c); &deeper != c) return deeper;
  }
  return part;
}

std::optional<HintMove> dragOf(World& world, const Reach& reach, SceneObject& part) {
  if (!reach.draggable(part) || !reach.inPicture(reach.centre(part))) return std::nullopt;
  HintMove m{.kind = HintMove::Kind::drag, .from = part.ref(), .rank = pulses(part) ? 2 : 4};
  if (SceneObject* outline = world.tryFind(part.name() + "a")) {
    m.to = outline->ref();
    m.part = part.ref();
    m.byPosition = true;
    return m;
  }
  SceneObject* target = armedTrigger(world, reach, part, part.tryGet<Draggable>()->cameOnAt());
  if (!target) return std::nullopt;
  m.to = target->ref();
  m.part = contactPiece(part).ref();
  return m;
}

std::optional<HintMove> tapOf(const Reach& reach, const Controller* controller, SceneObject& b,
                              std::span<const SceneObject* const> pointers) {
  const Button* button = b.tryGet<Button>();
  if (!button || b.tag() == kGrownUpsTag || (button->press.empty() && button->release.empty()))
    return std::nullopt;
  if (!reach.tappable(b) || wearsOffLook(b)) return std::nullopt;
  if (controller && controller->tapChangesNothing(b)) return std::nullopt;
  const Vec3 at = reach.centre(b);
  const bool pointed = std::any_of(pointers.begin(), pointers.end(), [&](const SceneObject* p) {
    return distance(p->position(), at) <= kPointerReach;
  });
  return HintMove{.kind = button->release.empty() ? HintMove::Kind::tap : HintMove::Kind::hold,
                  .from = b.ref(),
                  .to = b.ref(),
                  .part = b.ref(),
                  .rank = pointed    ? kPointedRank
                          : glows(b) ? 3
                                     : 5};
}

}  // namespace

std::optional<HintMove> findHintMove(World& world, int turn) {
  const Reach reach(world);
  std::vector<const SceneObject*> pointers;
  world.forEachObject([&](SceneObject& o) {
    if (isShownPointer(o)) pointers.push_back(&o);
  });
  const Controller* controller = sceneController(world);
  std::vector<HintMove> moves;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    std::optional<HintMove> m =
        o.tryGet<Draggable>() ? dragOf(world, reach, o) : tapOf(reach, controller, o, pointers);
    if (m) moves.push_back(*m);
  });
  if (moves.empty()) return std::nullopt;
  const int best = std::min_element(moves.begin(), moves.end(), [](const HintMove& a, const HintMove& b) {
                     return a.rank < b.rank;
                   })->rank;
  std::erase_if(moves, [&](const HintMove& m) { return m.rank != best; });
  return moves[static_cast<std::size_t>(std::max(turn, 0)) % moves.size()];
}

std::optional<HintPath> pathOf(World& world, const HintMove& move) {
  const Reach reach(world);
  SceneObject* from = world.resolve(move.from);
  SceneObject* to = world.resolve(move.to);
  SceneObject* part = world.resolve(move.part);
  if (!from || !to || !part) return std::nullopt;
  const Vec3 down = reach.centre(*from);
  if (move.kind != HintMove::Kind::drag) return HintPath{down, down};
  const Vec3 goal = move.byPosition ? to->position() : reach.centre(*to);
  const Vec3 piece = move.byPosition ? part->position() : reach.centre(*part);
  Vec3 way = goal - piece;
  way.z = 0;
  return HintPath{down, down + way};
}

// ---- the hand ---------------------------------------------------------------------------------

namespace {

// One moment of a showing: how far the finger is pressed (0 hovering, 1 down), how far along
// its way (eased), and how much the hand shows.
struct Key {
  float t, press, along, alpha;
};
constexpr std::array kDragKeys{Key{0, 0, 0, 0},     Key{0.3f, 0, 0, 1}, Key{0.55f, 1, 0, 1},
                               Key{1.85f, 1, 1, 1}, Key{2.1f, 0, 1, 1}, Key{2.6f, 0, 1, 0}};
constexpr std::array kTapKeys{Key{0, 0, 0, 0},    Key{0.3f, 0, 0, 1},  Key{0.45f, 1, 0, 1},
                              Key{0.6f, 0, 0, 1}, Key{0.75f, 1, 0, 1}, Key{0.9f, 0, 0, 1},
                              Key{1.2f, 0, 0, 1}, Key{1.7f, 0, 0, 0}};
constexpr std::array kHoldKeys{Key{0, 0, 0, 0},    Key{0.3f, 0, 0, 1}, Key{0.5f, 1, 0, 1},
                               Key{1.7f, 1, 0, 1}, Key{1.9f, 0, 0, 1}, Key{2.4f, 0, 0, 0}};

std::span<const Key> keysOf(HintMove::Kind kind) {
  switch (kind) {
    case HintMove::Kind::tap:
      return kTapKeys;
    case HintMove::Kind::hold:
      return kHoldKeys;
    case HintMove::Kind::drag:
      return kDragKeys;
  }
  return kTapKeys;
}

Key at(std::span<const Key> keys, float t) {
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].t) continue;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const float k = std::clamp((t - a.t) / (b.t - a.t), 0.0f, 1.0f);
    return {t, a.press + (b.press - a.press) * k, a.along + (b.along - a.along) * k,
            a.alpha + (b.alpha - a.alpha) * k};
  }
  return keys.back();
}

constexpr float kHover = 0.35f;  // scene units above the point, at the camera's own size
constexpr float kHandScale = 0.8f;
constexpr float kHandHeight = 1.6f;  // the hand's picture, in scene units at scale 1

}  // namespace

float IdleHint::showingTime(HintMove::Kind kind) { return keysOf(kind).back().t; }

void IdleHint::update() {
  World& w = world();
  Input& input = w.system<Input>();
  if (!input.touchHints()) {
    if (move_) end();
    return;
  }
  // A finger down is the child acting: the hand goes at once and waits its full time again.
  if (input.anyFingerDown() || input.touchCount() != touches_) {
    touches_ = input.touchCount();
    if (move_) end();
    untilNext_ = kFirstAfter;
    repeats_ = 0;
    return;
  }
  const float dt = w.clock().deltaTime;
  if (move_) {
    phase_ += dt;
    untilNext_ -= dt;
    if (phase_ >= showingTime(move_->kind)) {
      end();
    } else if (!draw()) {
      end();
      untilNext_ = kFirstAfter;
    }
    return;
  }
  const std::optional<HintMove> offered = findHintMove(w, repeats_);
  if (!offered) {
    untilNext_ = kFirstAfter;  // nothing to do yet: the child gets the whole wait once there is
    return;
  }
  untilNext_ -= dt;
  if (untilNext_ <= 0) begin(*offered);
}

void IdleHint::begin(const HintMove& move) {
  World& w = world();
  move_ = move;
  phase_ = 0;
  untilNext_ = kRepeatEvery;
  ++repeats_;
  const SceneObject* from = w.resolve(move.from);
  const SceneObject* to = w.resolve(move.to);
  w.trace("hint", {{"from", from ? from->name() : ""}, {"to", to ? to->name() : ""}});
  // For a drag, the part's pictures as they are now travel with the hand, over the scene and
  // below the hand, each keeping its order among its own.
  ghost_.clear();
  if (move.kind == HintMove::Kind::drag && from)
    ghost_ = picturesOf(*from, [](int order) { return kHandOrder - 150 + std::clamp(order, -50, 140); });
  if (!draw()) end();
}

void IdleHint::end() {
  move_.reset();
  ghost_.clear();
  world().system<Overlay>().clear(*this);
}

bool IdleHint::draw() {
  World& w = world();
  const Reach reach(w);
  SceneObject* from = w.resolve(move_->from);
  SceneObject* to = w.resolve(move_->to);
  const bool offered = from && to && to->activeInHierarchy() &&
                       (move_->kind == HintMove::Kind::drag ? reach.draggable(*from) : reach.tappable(*from));
  const std::optional<HintPath> path = offered ? pathOf(w, *move_) : std::nullopt;
  if (!path) return false;

  const Key k = at(keysOf(move_->kind), phase_);
  const Camera* camera = Camera::main(w);
  const float zoom = camera ? camera->size / 3.2f : 1.0f;  // the hand keeps its size on screen
  const float along = 0.5f - 0.5f * std::cos(k.along * 3.14159265f);
  Vec3 tip = path->down + (path->up - path->down) * along;
  // The hand comes from below, upside down, near the top of the view (so it is seen whole) and
  // to a button the level's own pointer already points at from above (so the two stay apart).
  const float size = kHandScale * zoom * (1 - 0.12f * k.press);
  const float top = camera ? camera->object().position().y + camera->size : tip.y + 100;
  const bool room = std::max(path->down.y, path->up.y) + (kHover * zoom + kHandHeight * size) <= top;
  const float upright = room && move_->rank != kPointedRank ? 1.0f : -1.0f;
  tip.y += upright * kHover * zoom * (1 - k.press);
  tip_ = tip;
  // The hand, its ring round the fingertip while pressed, and the part's pictures on their way.
  const Affine hand = Affine::trs(tip, {}, {size, upright * size, 1});
  const float grow = 0.55f + 0.45f * k.press;
  std::vector<OverlayPicture> pictures =
      shifted(ghost_, (path->up - path->down) * along, 0.5f * k.alpha * k.press);
  pictures.push_back({.image = std::string(kRingPicture),
                      .color = white(0.8f * k.press * k.alpha),
                      .placed = hand * Affine::trs({}, {}, {grow, grow, 1}),
                      .order = kHandOrder - 1});
  pictures.push_back({.image = std::string(kHandPicture),
                      .pivot = {0.5f, 5.0f / 160.0f},  // the fingertip
                      .color = white(k.alpha),
                      .placed = hand,
                      .order = kHandOrder});
  w.system<Overlay>().show(*this, std::move(pictures));
  return true;
}

void TakenTargets::taken(const SceneObject& target, const SceneObject& part) {
  if (!tookBefore(target, part)) taken_.emplace_back(target.ref(), part.name());
}

bool TakenTargets::tookBefore(const SceneObject& target, const SceneObject& part) const {
  return std::any_of(taken_.begin(), taken_.end(),
                     [&](const auto& t) { return t.first == target.ref() && t.second == part.name(); });
}

void rememberDrop(World& world, const SceneObject& part) {
  const std::optional<Physics::Meeting> meeting = world.system<Physics>().meeting();
  if (!meeting) return;
  for (ObjectRef side : {meeting->hearer, meeting->other})
    if (const SceneObject* o = world.resolve(side); o && !within(*o, part)) {
      world.system<TakenTargets>().taken(*o, part);
      // The child's work was done there: a burst of this touch comes out at the target.
      world.system<Input>().actedAt(Reach(world).centre(*o));
    }
}

void addIdleHint(Component& controller) { controller.object().add<IdleHint>(); }

IdleHint* idleHint(World& world) {
  IdleHint* found = nullptr;
  world.forEachObject([&](SceneObject& o) {
    if (!found)
      if (IdleHint* h = o.tryGet<IdleHint>(); h && !h->removed()) found = h;
  });
  return found;
}

}  // namespace derrick
