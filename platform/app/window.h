#pragma once
// The window: the game in an SDL window, with real frame times, the mouse and touch fingers as
// touches, Escape (or a device's back key) as the back key, F11 for full screen. One frame is one
// call of frame(): the desktop calls it in a loop, the browser from its main-loop callback.

#include <memory>

#include "platform/app/engine.h"
#include "platform/app/options.h"
#include "platform/app/player.h"

namespace derrick {

class Window {
 public:
  // Opens the window and its renderer; throws std::runtime_error when SDL cannot. With a
  // player, its script plays in the window on the fixed frame time of a headless run, and the
  // window closes when it ends. Engine and player outlive the window.
  Window(Engine& engine, const Options& options, Player* player);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads the events, steps the game one frame, follows its sound and draws it. False once the
  // window is to close: it was closed, the game quit, the script ended or the frame limit came.
  bool frame();
  // The exit status after the last frame: the script's with a player (rethrowing what it
  // threw), else 0.
  int finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace derrick
