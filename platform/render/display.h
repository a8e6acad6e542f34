#pragma once
// Display: the screen's size in pixels and what the game asked of the device (orientation,
// full screen, pointer visibility). The window (or a headless run) sets the size; the game's
// requests are only recorded here and read back by whoever applies them. Full screen is also
// the player's to choose, and the player's choice wins.

#include "platform/core/world.h"

namespace derrick {

struct Screen {
  int width = 1280;
  int height = 853;
};

enum class Orientation { AutoRotation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Display : public System {
 public:
  explicit Display(World&) {}

  [[nodiscard]] Screen screen() const { return screen_; }
  void setScreen(Screen s) { screen_ = s; }

  [[nodiscard]] Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation o) { orientation_ = o; }
  [[nodiscard]] bool fullScreen() const { return fullScreen_; }
  // The game's request. Once the player has chosen (F11, --fullscreen), the choice holds and a
  // request changes nothing: a scene start must not undo what the player asked for.
  void setFullScreen(bool on) {
    if (!playerChose_) fullScreen_ = on;
  }
  // The player's own choice, which holds for the rest of the run.
  void chooseFullScreen(bool on) {
    fullScreen_ = on;
    playerChose_ = true;
  }
  [[nodiscard]] bool pointerVisible() const { return pointerVisible_; }
  void setPointerVisible(bool on) { pointerVisible_ = on; }

 private:
  Screen screen_{};
  Orientation orientation_ = Orientation::AutoRotation;
  bool fullScreen_ = false;
  bool playerChose_ = false;
  bool pointerVisible_ = true;
};

}  // namespace derrick
