#pragma once
// Display: the screen's size in pixels and what the game asked of the device (orientation,
// full screen, pointer visibility). The window (or a headless run) sets the size; the game's
// requests are only recorded here and read back by whoever applies them.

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
  void setFullScreen(bool on) { fullScreen_ = on; }
  [[nodiscard]] bool pointerVisible() const { return pointerVisible_; }
  void setPointerVisible(bool on) { pointerVisible_ = on; }

 private:
  Screen screen_{};
  Orientation orientation_ = Orientation::AutoRotation;
  bool fullScreen_ = false;
  bool pointerVisible_ = true;
};

}  // namespace derrick
