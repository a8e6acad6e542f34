#pragma once
// Overlay: pictures drawn among the scene's drawings that are no scene objects. Nothing finds,
// touches, inspects or orders them, and showing them makes, moves or changes nothing of the
// scene, so a layer over the game (the idle hint's hand, the fading picture of a crashed
// obstacle) leaves every lookup and every trace as it was.
//
//   world.system<Overlay>().show(*this, {OverlayPicture{.image = "assets/sprites/pointer_hand.svg",
//                                                       .placed = Affine::trs(tip, {}, {1, 1, 1}),
//                                                       .order = 1000}});
//
// Each owner (a component) shows its own pictures, which stay until it shows others, clears
// them, is removed or its object ends, or the scene ends. Among drawings of the same sorting
// order the overlay's come last.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"

namespace derrick {

struct OverlayPicture {
  std::string image;       // a data-folder path, as Sprite::picture() gives it
  Vec2 pivot{0.5f, 0.5f};  // as a sprite's
  ClipRect clip{};
  Vec2 tileSize{};
  Color color{};
  Affine placed{};  // where it is drawn: a scene transform
  int order = 0;    // sorting order
};

class Overlay : public System {
 public:
  explicit Overlay(World&) {}
  void show(const Component& owner, std::vector<OverlayPicture> pictures);
  void clear(const Component& owner);
  // Every picture shown, with the sorting order each is drawn at.
  template <class F>
  void forEach(F&& f) const {
    for (const Shown& s : shown_)
      for (const OverlayPicture& p : s.pictures) f(p);
  }
  [[nodiscard]] std::size_t count() const;

  void sceneEnding() override { shown_.clear(); }
  void componentRemoved(Component& c) override { clear(c); }
  void objectDestroyed(SceneObject& o) override;

 private:
  struct Shown {
    const Component* owner = nullptr;
    std::vector<OverlayPicture> pictures;
  };
  std::vector<Shown> shown_;
};

}  // namespace derrick
