// The browser's main: the page passes the command line, the same App plays, one frame per call
// of the page's main loop. main returns before the first frame, so the App lives on the heap and
// whatever a frame throws is caught inside the frame.

#include <emscripten.h>
#include <exception>
#include <memory>
#include <optional>

#include "platform/app/app.h"
#include "platform/app/browser_page.h"

namespace {

using derrick::App;

App* running = nullptr;
bool drawn = false;

// The page reads the trace once told. A game that quit goes (the page shows its end screen); a
// run that ended otherwise (a script) stays, so its last frame stays on the canvas.
void end(int status) {
  const bool quit = running && running->world().quitRequested();
  if (running) running->closeTrace();
  if (quit) {
    delete running;
    running = nullptr;
  }
  derrick::pageEnded(status, quit);
}

void frame(void*) {
  int status = 0;
  try {
    if (running->frame()) {
      if (!drawn) derrick::pageFirstFrame();
      drawn = true;
      return;
    }
    status = running->finish();
  } catch (...) {
    status = derrick::exitStatus(std::current_exception());
  }
  emscripten_cancel_main_loop();
  end(status);
}

}  // namespace

int main(int argc, char** argv) {
  derrick::Options options;
  if (std::optional<int> answer = derrick::commandLineAnswer(argc, argv, options)) {
    derrick::pageEnded(*answer, false);
    return *answer;
  }
  try {
    running = new App(options);
    derrick::connectPage(running->world());
    if (options.headless) {
      end(running->runHeadless());
      return 0;
    }
  } catch (...) {
    end(derrick::exitStatus(std::current_exception()));
    return 0;
  }
  // 0 frames per second: the browser's own pace (one frame per display refresh).
  emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
  return 0;
}
