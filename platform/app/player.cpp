/*
 * Plays script commands through a simulated finger and back key while the engine runs. play() is a
 * coroutine that suspends wherever a frame has to pass; playFrame() resumes it once, and
 * playAndStep() then steps the engine, so what a command set up is in place for the frame that
 * follows. Callbacks on the world raise flags that waiting commands poll between frames. A failed
 * command not marked tried stops the script and sets the status finish() returns. finish() also
 * destroys the coroutine, so it belongs after the last frame.
 */
#include "platform/app/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/trace_file.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object_reports.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
constexpr float kDefaultTimeout = 120.0f;
constexpr float kDefaultDrag = 0.6f;
constexpr int kFinger = 0;

// The monkey's own draws (a small PCG), so its play is the same on every platform and the game's
// own random draws are not shifted by it.
struct MonkeyDraws {
  std::uint64_t state;
  explicit MonkeyDraws(std::uint32_t seed)
      : state(0x853C49E6748FEA9Bull ^ (std::uint64_t(seed) << 21 | seed)) {
    // next() builds its result from the state it found, so this discarded draw mixes the seed
    // through one multiplication before a result is used.
    next();
  }
  std::uint32_t next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ull + 1442695040888963407ull;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rot is 0, as shifting a 32-bit value by 32 is
    // undefined. Both halves are then equal and the OR changes nothing.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  // Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing, so the sequence does not
  // advance.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and 1
  // is never reached.
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

}  // namespace

Player::Player(Engine& engine, std::vector<ScriptCommand> commands, float dt)
    : engine_(engine),
      world_(engine.world()),
      finger_(engine.world(), kFinger),
      commands_(std::move(commands)),
      dt_(dt) {
  // Only the whole text matches, and only while a waitfor has set awaitedLog_. The lambda holds
  // this, so the destructor has to clear it.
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
  // finish() empties the handle after destroying the coroutine, so this acts only on a play that
  // was begun and not finished.
  if (task_) task_.destroy();
  world_.onLog = nullptr;
  world_.onCall = nullptr;
}

std::optional<int> Player::leadingScene() const {
  // The caller has to build this scene: play() reports a leading scene command but requests
  // nothing for it.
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
    // Both flags must be set before the extra resume: the waitfor reads loadSeen_, and ending_
    // makes frame() ready at once, so the commands left run out in this one call. With "monkey
    // 1000" before "waitfor load 2", a request for scene 2 cuts the monkey short and the waitfor
    // is met.
    loadSeen_ = true;
    ending_ = true;
    playFrame();
    return false;
  }
  engine_.endFrame();
  return true;
}

bool Player::playFrame() {
  // Creating the coroutine runs none of it, since it starts suspended; the resume below does. It
  // also suspends at its end, which keeps done() and the stored exception readable until finish().
  if (!task_) task_ = play().handle;
  if (task_.done()) return false;
  task_.resume();
  return !task_.done();
}

int Player::finish() {
  if (task_) {
    // The exception pointer lives in the coroutine's promise, so it is copied out before destroy()
    // frees that.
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

nlohmann::json Player::inspect(const SceneObject& o) const {
  nlohmann::json j;
  j["name"] = o.name();
  j["active"] = o.activeInHierarchy();
  j["position"] = toJson(o.position());
  j["localPosition"] = toJson(o.localPosition());
  j["localScale"] = toJson(o.localScale());
  j["euler"] = toJson(o.eulerAngles());
  const Sprite* s = o.tryGet<Sprite>();
  // An object without a Sprite gets null here, so the key is present in every report.
  j["alpha"] = s ? nlohmann::json(s->color.a) : nlohmann::json();
  j["sortingOrder"] = s ? nlohmann::json(s->sortingOrder) : nlohmann::json();
  const AudioSource* a = o.tryGet<AudioSource>();
  j["sound"] = a ? nlohmann::json(a->isPlaying() ? "playing" : "silent") : nlohmann::json();
  j["sprite"] = s && !s->picture().empty() ? nlohmann::json(s->picture()) : nlohmann::json();
  j["tappable"] = finger_.tappable(o);
  return j;
}

int Player::framesFor(float seconds) const {
  // Rounds because 0.6f / (1.0f / 60.0f) comes out just under 36 and truncation would lose a
  // frame. Less than half a frame gives 0.
  return static_cast<int>(std::lround(static_cast<double>(seconds) / dt_));
}

void Player::report(const ScriptCommand& c, bool ok, const std::string& why) {
  nlohmann::json j{{"line", c.line}, {"cmd", c.text}, {"ok", ok}};
  if (!ok) j["why"] = why;
  world_.trace("script", j);
  // A failed "try" command leaves its reason in the trace but changes neither the status nor the
  // flag that play() checks before each command.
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
        // A flag left from an earlier waitfor would satisfy this one at once. loadSeen_ is not
        // reset, because the load may already have come.
        logSeen_ = callSeen_ = false;
        // Objects are looked up again at each check, so one that appears later is found and no
        // pointer is kept across a frame.
        auto met = [&] {
          switch (c.kind) {
            case K::waitforScene:
              return world_.sceneIndex() == static_cast<int>(c.number);
            case K::waitforLoad:
              return loadSeen_;
            case K::waitforLog:
              return logSeen_;
            case K::waitforCall:
              return callSeen_;
            case K::waitforTappable: {
              const SceneObject* o = object(c.name);
              return o && finger_.tappable(*o);
            }
            default: {
              const SceneObject* o = object(c.name);
              return o && finger_.draggable(*o);
            }
          }
        };
        // The default of 120 s is 7200 frames at 1/60 s. The condition is tested before any frame
        // passes, so a timeout of 0 still gets one check. The ending_ test matters because frame()
        // no longer suspends then, and the loop would use up its budget with nothing changing.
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
        if (!Finger::liveCollider(*o)) {
          ok = false, why = "'" + c.name + "' has no collider switched on";
          break;
        }
        // Only objects with a Button must be tappable; others need just a live collider.
        if (o->tryGet<Button>() && !finger_.tappable(*o)) {
          ok = false, why = "'" + c.name + "' is not tappable now";
          break;
        }
        // The parser gives every hold a duration, so c.seconds can be dereferenced here.
        Gesture g = c.kind == K::tap     ? finger_.tap(*o)
                    : c.kind == K::press ? finger_.press(*o)
                                         : finger_.hold(*o, framesFor(*c.seconds));
        while (g.next()) co_await frame();
        break;
      }
      case K::release:
        for (Gesture g = finger_.release(); g.next();) co_await frame();
        break;
      case K::dragTo:
      case K::dragBy: {
        SceneObject* o = object(c.name);
        if (!o) {
          ok = false, why = "no active object '" + c.name + "'";
          break;
        }
        if (!Finger::liveCollider(*o)) {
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
          // The finger holds *o, but it is the part's centre that should land on the target. A
          // part at (1, 2) and a target at (4, 3) move the object by (3, 1).
          delta = finger_.centre(*target) - finger_.centre(*part);
          delta.z = 0;
        }
        for (Gesture g = finger_.drag(*o, delta, framesFor(c.seconds.value_or(kDefaultDrag))); g.next();)
          co_await frame();
        break;
      }
      case K::callback: {
        SceneObject* o = object(c.name);
        if (!o) {
          ok = false, why = "no active object '" + c.name + "'";
          break;
        }
        if (!world_.send(*o, c.target))
          ok = false, why = "no component of '" + c.name + "' answers '" + c.target + "'";
        break;
      }
      case K::tapAt: {
        const std::optional<Vec3> at = finger_.sceneOf({c.number, c.number2});
        if (!at) {
          ok = false, why = "the scene has no camera to touch through";
          break;
        }
        for (Gesture g = finger_.tapAt(*at); g.next();) co_await frame();
        break;
      }
      case K::monkey: {
        // Random play: taps, drags, holds and back keys over the visible picture, half of the
        // touches aimed at something a finger can reach (a child goes for what shows).
        MonkeyDraws draws(c.seed.value_or(world_.system<Random>().seedFor("monkey")));
        // The parser allows at most 10000000 events, below 2^24, so the float still holds the
        // exact count.
        const int events = static_cast<int>(c.number);
        for (int i = 0; i < events && !world_.quitRequested() && !ending_; ++i) {
          // Fetched anew for each event, since frames have passed and the scene may have changed.
          // Without a camera the event is spent on one idle frame.
          Camera* camera = Camera::main(world_);
          if (!camera) {
            co_await frame();
            continue;
          }
          const PixelRect view = camera->viewport();
          // Braces evaluate left to right, so x is drawn before y on every compiler; as plain
          // function arguments the order would be open.
          std::optional<Vec3> at =
              finger_.sceneOf({view.x + draws.unit() * view.width, view.y + draws.unit() * view.height});
          if (draws.below(2) == 0) {
            std::vector<Vec3> reachable;
            world_.forEachObject([&](SceneObject& o) {
              if (!o.activeInHierarchy() || !Finger::liveCollider(o)) return;
              const Vec3 centre = finger_.centre(o);
              if (finger_.inPicture(finger_.toScreen(centre))) reachable.push_back(centre);
            });
            if (!reachable.empty())
              at = reachable[static_cast<std::size_t>(draws.below(static_cast<int>(reachable.size())))];
          }
          // Of 100 values, 0 to 3 press back, 4 to 49 tap, 50 to 79 drag and 80 to 99 hold. A
          // missing touch point also becomes a back press.
          const int kind = draws.below(100);
          if (kind < 4 || !at) {
            input.setBackKey(true);
            co_await frame();
            input.setBackKey(false);
          } else if (kind < 50) {
            for (Gesture g = finger_.tapAt(*at); g.next();) co_await frame();
          } else if (kind < 80) {
            const float reach = 2 * camera->size;
            // With a camera size of 5, reach is 10, and a draw of 0.75 moves the finger up by 2.5;
            // the range is -5 to just under 5.
            const Vec3 way{(draws.unit() - 0.5f) * reach * camera->aspect, (draws.unit() - 0.5f) * reach, 0};
            for (Gesture g = finger_.dragAt(*at, way, 3 + draws.below(40)); g.next();) co_await frame();
          } else {
            for (Gesture g = finger_.holdAt(*at, 1 + draws.below(120)); g.next();) co_await frame();
          }
          for (int idle = draws.below(8); idle > 0; --idle) co_await frame();
        }
        break;
      }
      case K::keyBack: {
        input.setBackKey(true);
        // At least one frame has to pass with the key down. 0.004 s at 1/60 s rounds to 0 frames,
        // and the key would be released before the engine was stepped.
        int n = c.seconds ? std::max(1, framesFor(*c.seconds)) : 1;
        for (int i = 0; i < n; ++i) co_await frame();
        input.setBackKey(false);
        break;
      }
      case K::inspect: {
        // A special inspector wins over an object of the same name.
        if (Inspector special = findInspector(c.name)) {
          world_.trace("inspect", special(world_));
          break;
        }
        // Inactive objects can be inspected too: that they are off is worth seeing.
        SceneObject* o = world_.tryFind(c.name);
        if (!o)
          world_.forEachObject([&](SceneObject& x) {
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
