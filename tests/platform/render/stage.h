#pragma once
// A stage for drawing tests: a world whose data folder is a fresh temporary folder (the test
// writes its SVG pictures there), a camera on a black background, and the software renderer.

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/offscreen.h"
#include "platform/ui/sprite.h"

namespace derrick {
inline void PrintTo(const Rgba& c, std::ostream* os) {
  *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace derrick

namespace derrick::testing {

inline constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// An SVG of w × h SVG pixels filled with one colour, or split into a left and a right half.
inline std::string filled(int w, int h, const char* fill) {
  return "<svg width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'><rect width='" +
         std::to_string(w) + "' height='" + std::to_string(h) + "' fill='" + fill + "'/></svg>";
}
inline std::string halves(int w, int h, const char* left, const char* right) {
  const std::string half = std::to_string(w / 2);
  return "<svg width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'><rect width='" +
         std::to_string(w) + "' height='" + std::to_string(h) + "' fill='" + right + "'/><rect width='" +
         half + "' height='" + std::to_string(h) + "' fill='" + left + "'/></svg>";
}

class Stage {
 public:
  explicit Stage(int width = 1200, int height = 800) {
    static int count = 0;
    dir = std::filesystem::temp_directory_path() /
          ("derrick_render_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    std::filesystem::create_directories(dir);
    world.system<SceneTable>().setDataDir(dir);
    world.system<Display>().setScreen({width, height});
    SceneObject& eye = world.create("Main Camera");
    eye.setPosition({0, 0, -10});
    camera = &eye.add<Camera>();
    camera->background = {0, 0, 0, 1};
  }
  ~Stage() {
    offscreen_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  Sprite& sprite(const std::string& name, const std::string& image, Vec3 position = {}, int order = 0) {
    SceneObject& o = world.create(name);
    o.setPosition(position);
    Sprite& s = o.add<Sprite>();
    s.image = image;
    s.sortingOrder = order;
    return s;
  }

  Offscreen& draw() {
    if (!offscreen_) offscreen_ = std::make_unique<Offscreen>(world);
    offscreen_->draw();
    return *offscreen_;
  }
  // The colour drawn at a scene point, as of the last draw().
  [[nodiscard]] Rgba at(Vec2 p) const {
    const Vec3 s = camera->worldToScreen({p.x, p.y, 0});
    return offscreen_->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::filesystem::path dir;
  World world;
  Camera* camera = nullptr;

 private:
  std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace derrick::testing
