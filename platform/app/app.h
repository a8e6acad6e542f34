#pragma once
// The application: reads the command line, sets up the engine and plays, headless or in a window.
// One App is one run of the game and owns all that a frame touches, so the browser, whose main
// returns before the first frame, keeps it on the heap and calls frame() from its main loop.

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/app/options.h"
#include "platform/core/world.h"

namespace derrick {

// The game's data folder: --data's when given; else the installed one beside the binary
// (PREFIX/share/derrick for PREFIX/bin/derrick), so an installed or copied game runs from
// anywhere; else the source tree a binary in its build tree was built from.
[[nodiscard]] std::filesystem::path dataDirOf(const std::filesystem::path& data);

class App {
 public:
  // Sets up the world from the options and builds the first scene. Throws what exitStatus()
  // turns into a status (a script or scene file that does not load, say).
  explicit App(const Options& options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  [[nodiscard]] World& world();
  [[nodiscard]] const Options& options() const;

  // A headless run: plays the whole script at once and returns its status.
  int runHeadless();
  // A window run, one frame per call (the window opens on the first); false once it has ended.
  bool frame();
  // The status of a window run after its last frame; the trace is complete once it returns (or
  // throws).
  int finish();
  // Writes out and closes the trace, so it can be read while the app lives on (the browser keeps
  // the last frame on its canvas).
  void closeTrace() noexcept;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The command line's own answer, when it has one: a usage error (2), --help or --version (0).
std::optional<int> commandLineAnswer(int argc, const char* const* argv, Options& options);

// Says what went wrong and gives the exit status: 1 a scene-data fault in strict mode, 2 a
// script or scene file that does not load, or the window that cannot open.
int exitStatus(const std::exception_ptr& error);

// The desktop's main: plays headless or in a window until the end. Returns the exit status:
// 0 all well; 1 a script could not act, a waitfor timed out or the trace could not be written (or, in strict
// mode, a scene-data fault); 2 a usage error or a scene file that does not load.
int runApp(int argc, const char* const* argv);

}  // namespace derrick
