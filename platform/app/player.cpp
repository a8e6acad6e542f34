#include "platform/app/player.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/app/trace_file.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
constexpr float kDefaultTimeout = 120.0f;
constexpr float kDefaultDrag = 0.6f;
constexpr int kFinger = 0;

std::vector<std::pair<std::string, nlohmann::json (*)()>>& inspectors() {
  static std::vector<std::pair<std::string, nlohmann::json (*)()>> all;
  return all;
}

const BoxCollider* liveCollider(const SceneObject& o) {
  const BoxCollider* c = o.tryGet<BoxCollider>();
  return c && c->enabled() ? c : nullptr;
}
}  // namespace

InspectorRegistration::InspectorRegistration(const char* name, nlohmann::json (*inspect)()) {
  inspectors().emplace_back(name, inspect);
}

Player::Player(Engine& engine, std::vector<ScriptCommand> commands, float dt)
    : engine_(engine), world_(engine.world()), commands_(std::move(commands)), dt_(dt) {
  world_.onLog = [this](std::string_view text) {
    if (!awaitedLog_.empty() && text == awaitedLog_) logSeen_ = true;
  };
  world_.onCall = [this](const SceneObject&, std::string_view method) {
    if (!awaitedCall_.empty() && method == awaitedCall_) callSeen_ = true;
  };
  // A closing "waitfor load N" watches from the start: a button that loads at once asks for the
  // scene within the frame of its own tap, before the waitfor comes up.
  if (!commands_.empty() && commands_.back().kind == ScriptCommand::Kind::waitforLoad)
    awaitedLoad_ = static_cast<int>(commands_.back().number);
}

Player::~Player() {
  if (task_) task_.destroy();
  world_.onLog = nullptr;
  world_.onCall = nullptr;
}

std::optional<int> Player::leadingScene() const {
  if (!commands_.empty() && commands_.front().kind == ScriptCommand::Kind::scene)
    return static_cast<int>(commands_.front().number);
  return std::nullopt;
}

int Player::run() {
  while (playAndStep()) {
  }
  return finish();
}

bool Player::playAndStep() {
  if (!playFrame()) return false;
  engine_.stepUntilFrameEnd(dt_);
  // A closing "waitfor load N" ends the run with the load requested but not performed, so a
  // script can prove a level leads on even where the next scene is not built.
  if (awaitedLoad_ && world_.pendingScene() == awaitedLoad_) {
    loadSeen_ = true;
    ending_ = true;
    playFrame();
    return false;
  }
  engine_.endFrame();
  return true;
}

bool Player::playFrame() {
  if (!task_) task_ = play().handle;
  if (task_.done()) return false;
  task_.resume();
  return !task_.done();
}

int Player::finish() {
  if (task_) {
    std::exception_ptr error = task_.promise().error;
    task_.destroy();
    task_ = {};
    if (error) std::rethrow_exception(error);
  }
  return status_;
}

// ---- what commands act on -------------------------------------------------------------------

SceneObject* Player::object(const std::string& name) const {
  if (name.size() > 1 && name[0] == '@') {
    // The active button whose press is bound to that method.
    std::string method = name.substr(1);
    SceneObject* found = nullptr;
    world_.forEachObject([&](SceneObject& o) {
      if (found || !o.activeInHierarchy()) return;
      if (const Button* b = o.tryGet<Button>(); b && b->press == method) found = &o;
    });
    return found;
  }
  return world_.tryFind(name);
}

std::optional<Vec3> Player::colliderCentre(const SceneObject& o) const {
  const BoxCollider* c = o.tryGet<BoxCollider>();
  if (!c) return std::nullopt;
  return o.worldTransform().apply({c->center.x, c->center.y, 0});
}

Vec3 Player::centre(const SceneObject& o) const { return colliderCentre(o).value_or(o.position()); }

Vec2 Player::toScreen(Vec3 world) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return {};
  Vec3 s = camera->worldToScreen(world);
  return {s.x, s.y};
}

bool Player::tappable(const SceneObject& o) const {
  const Button* b = o.tryGet<Button>();
  if (!o.activeInHierarchy() || !b || !b->enabled() || !b->tapEnabled || !liveCollider(o)) return false;
  // And a finger on its centre would reach it: not still grown to nothing, not covered.
  std::optional<Vec3> at = colliderCentre(o);
  const BoxCollider* hit = world_.system<Physics>().hitTest({at->x, at->y});
  return hit && &hit->object() == &o;
}

bool Player::draggable(const SceneObject& o) const {
  const Draggable* d = o.tryGet<Draggable>();
  return o.activeInHierarchy() && d && d->enabled() && liveCollider(o);
}

nlohmann::json Player::inspect(const SceneObject& o) const {
  nlohmann::json j;
  j["name"] = o.name();
  j["active"] = o.activeInHierarchy();
  j["position"] = toJson(o.position());
  j["localPosition"] = toJson(o.localPosition());
  j["localScale"] = toJson(o.localScale());
  j["euler"] = toJson(o.eulerAngles());
  const Sprite* s = o.tryGet<Sprite>();
  j["alpha"] = s ? nlohmann::json(s->color.a) : nlohmann::json();
  j["sortingOrder"] = s ? nlohmann::json(s->sortingOrder) : nlohmann::json();
  j["tappable"] = tappable(o);
  return j;
}

int Player::framesFor(float seconds) const {
  return static_cast<int>(std::lround(static_cast<double>(seconds) / dt_));
}

void Player::report(const ScriptCommand& c, bool ok, const std::string& why) {
  nlohmann::json j{{"line", c.line}, {"cmd", c.text}, {"ok", ok}};
  if (!ok) j["why"] = why;
  world_.trace("script", j);
  if (!ok && !c.tried) {
    status_ = 1;
    stopped_ = true;
    std::fprintf(stderr, "SCRIPT: line %d: %s: %s\n", c.line, c.text.c_str(), why.c_str());
  }
}

// ---- the play -------------------------------------------------------------------------------

Player::Task Player::play() {
  using K = ScriptCommand::Kind;
  Input& input = world_.system<Input>();
  bool first = true;
  for (const ScriptCommand& c : commands_) {
    if (stopped_ || world_.quitRequested()) break;
    bool leading = first && c.kind == K::scene;
    first = false;
    std::string why;
    bool ok = true;
    switch (c.kind) {
      case K::scene:
        if (!leading) {
          world_.requestScene(static_cast<int>(c.number));
          co_await frame();
        }
        break;
      case K::wait:
        for (int i = framesFor(c.number); i > 0; --i) co_await frame();
        break;
      case K::waitforScene:
      case K::waitforLoad:
      case K::waitforLog:
      case K::waitforTappable:
      case K::waitforDraggable:
      case K::waitforCall: {
        awaitedLog_ = c.kind == K::waitforLog ? c.name : "";
        if (c.kind == K::waitforLoad) awaitedLoad_ = static_cast<int>(c.number);
        awaitedCall_ = c.kind == K::waitforCall ? c.name : "";
        logSeen_ = callSeen_ = false;
        auto met = [&] {
          switch (c.kind) {
            case K::waitforScene: return world_.sceneIndex() == static_cast<int>(c.number);
            case K::waitforLoad: return loadSeen_;
            case K::waitforLog: return logSeen_;
            case K::waitforCall: return callSeen_;
            case K::waitforTappable: {
              const SceneObject* o = object(c.name);
              return o && tappable(*o);
            }
            default: {
              const SceneObject* o = object(c.name);
              return o && draggable(*o);
            }
          }
        };
        int budget = framesFor(c.seconds.value_or(kDefaultTimeout));
        while (!met() && budget-- > 0 && !ending_) co_await frame();
        ok = met();
        if (!ok) {
          char text[64];
          std::snprintf(text, sizeof text, "not met within %g s", c.seconds.value_or(kDefaultTimeout));
          why = text;
        }
        awaitedLog_.clear();
        awaitedCall_.clear();
        break;
      }
      case K::tap:
      case K::press:
      case K::hold: {
        SceneObject* o = object(c.name);
        if (!o) {
          ok = false, why = "no active object '" + c.name + "'";
          break;
        }
        std::optional<Vec3> at = colliderCentre(*o);
        if (!at || !liveCollider(*o)) {
          ok = false, why = "'" + c.name + "' has no collider switched on";
          break;
        }
        if (o->tryGet<Button>() && !tappable(*o)) {
          ok = false, why = "'" + c.name + "' is not tappable now";
          break;
        }
        input.fingerDown(kFinger, toScreen(*at));
        co_await frame();
        if (c.kind == K::press) break;
        if (c.kind == K::hold)
          for (int i = framesFor(*c.seconds); i > 0; --i) co_await frame();
        input.fingerUp(kFinger);
        co_await frame();
        break;
      }
      case K::release:
        input.fingerUp(kFinger);
        co_await frame();
        break;
      case K::dragTo:
      case K::dragBy: {
        SceneObject* o = object(c.name);
        if (!o) {
          ok = false, why = "no active object '" + c.name + "'";
          break;
        }
        std::optional<Vec3> grab = colliderCentre(*o);
        if (!grab || !liveCollider(*o)) {
          ok = false, why = "'" + c.name + "' has no collider switched on";
          break;
        }
        Vec3 delta{c.number, c.number2, 0};
        if (c.kind == K::dragTo) {
          SceneObject* target = object(c.target);
          SceneObject* part = c.part.empty() ? o : object(c.part);
          if (!target || !part) {
            ok = false, why = "no active object '" + (target ? c.part : c.target) + "'";
            break;
          }
          delta = centre(*target) - centre(*part);
          delta.z = 0;
        }
        ObjectRef held = o->ref();
        input.fingerDown(kFinger, toScreen(*grab));
        co_await frame();
        int steps = std::max(1, framesFor(c.seconds.value_or(kDefaultDrag)));
        for (int i = 1; i <= steps; ++i) {
          input.fingerMove(kFinger, toScreen(*grab + delta * (static_cast<float>(i) / steps)));
          co_await frame();
          if (!world_.resolve(held)) break;  // the object went away under the finger
        }
        input.fingerUp(kFinger);
        co_await frame();
        break;
      }
      case K::callback: {
        SceneObject* o = object(c.name);
        if (!o) {
          ok = false, why = "no active object '" + c.name + "'";
          break;
        }
        world_.send(*o, c.target);
        break;
      }
      case K::keyBack: {
        input.setBackKey(true);
        int n = c.seconds ? std::max(1, framesFor(*c.seconds)) : 1;
        for (int i = 0; i < n; ++i) co_await frame();
        input.setBackKey(false);
        break;
      }
      case K::inspect: {
        auto special = std::find_if(inspectors().begin(), inspectors().end(),
                                    [&](const auto& entry) { return entry.first == c.name; });
        if (special != inspectors().end()) {
          world_.trace("inspect", special->second());
          break;
        }
        // The stored preferences as the game reads them, to show that they survive a restart.
        if (c.name == "Preferences" && !world_.tryFind(c.name)) {
          nlohmann::json values = nlohmann::json::object();
          for (const auto& [key, value] : world_.system<Preferences>().values()) values[key] = value;
          world_.trace("inspect", {{"name", c.name}, {"values", values}});
          break;
        }
        // Inactive objects can be inspected too: that they are off is worth seeing.
        SceneObject* o = world_.tryFind(c.name);
        if (!o) world_.forEachObject([&](SceneObject& x) {
            if (!o && x.name() == c.name) o = &x;
          });
        if (!o) {
          ok = false, why = "no object '" + c.name + "'";
          break;
        }
        world_.trace("inspect", inspect(*o));
        break;
      }
      case K::screenshot:
        if (!screenshot) {
          ok = false, why = "this build cannot take screenshots";
        } else {
          ok = screenshot(c.name, why);
        }
        break;
    }
    report(c, ok, why);
  }
}

}  // namespace derrick
