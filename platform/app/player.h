#pragma once
// Player: plays a parsed script against the engine, frame by frame, as a child would, and
// writes each command's outcome to the trace.

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/engine.h"
#include "platform/app/finger.h"
#include "platform/app/script.h"
#include "platform/core/coroutine.h"

namespace derrick {

class Player {
 public:
  Player(Engine& engine, std::vector<ScriptCommand> commands, float dt);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The scene to build before the first frame: a leading "scene N" is played as the start.
  [[nodiscard]] std::optional<int> leadingScene() const;
  // Plays every command; returns 0 when all acted and every waitfor was met, else 1.
  int run();
  // One frame of the run: plays the script up to its next frame and steps the engine over it;
  // false once the script has ended. A loop that owns the frames (the window) calls it once per
  // frame; finish() then gives run()'s status (and rethrows what the script threw).
  bool playAndStep();
  // The script's half of that frame alone, for a caller that steps and times the engine itself
  // (the benchmarks): false once the script has ended.
  bool playFrame();
  int finish();

  // Filled in by the app when a renderer is there.
  std::function<bool(const std::filesystem::path&, std::string& why)> screenshot;

 private:
  struct Task {
    struct promise_type {
      std::exception_ptr error;
      Task get_return_object() { return Task{co::coroutine_handle<promise_type>::from_promise(*this)}; }
      co::suspend_always initial_suspend() noexcept { return {}; }
      co::suspend_always final_suspend() noexcept { return {}; }
      void return_void() {}
      void unhandled_exception() { error = std::current_exception(); }
    };
    co::coroutine_handle<promise_type> handle;
  };
  Task play();
  // Suspends until the next frame; once the run is ending, the commands left play out at once.
  struct NextFrame {
    bool ending = false;
    [[nodiscard]] bool await_ready() const noexcept { return ending; }
    void await_suspend(co::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  [[nodiscard]] NextFrame frame() const { return {ending_}; }

  // What a command acts on.
  SceneObject* object(const std::string& name) const;
  nlohmann::json inspect(const SceneObject& o) const;
  int framesFor(float seconds) const;
  void report(const ScriptCommand& c, bool ok, const std::string& why);

  Engine& engine_;
  World& world_;
  Finger finger_;
  co::coroutine_handle<Task::promise_type> task_{};
  std::vector<ScriptCommand> commands_;
  float dt_;
  int status_ = 0;
  bool stopped_ = false;
  std::string awaitedLog_, awaitedCall_;
  bool logSeen_ = false, callSeen_ = false, loadSeen_ = false;
  bool ending_ = false;  // the awaited load came: no more frames
  std::optional<int> awaitedLoad_;
};

}  // namespace derrick
