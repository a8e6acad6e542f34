#pragma once
// Sprite: what an object looks like. The game sets its colour (white with an alpha shows and
// hides most markers), its sorting order (higher is drawn on top) and which picture of its
// collection it shows. Drawing is platform/render's business.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

class Sprite : public Component {
 public:
  static void describe(Fields<Sprite>& f);

  // The picture: an SVG file, relative to the scene's folder or the data folder.
  std::string image;
  Color color{};
  int sortingOrder = 0;
  // Other pictures this sprite can show, by name (the sprite's collection).
  std::vector<std::string> collection;
  std::string current;  // the collection's name shown now; empty: image
  // The material it is drawn with; sprites naming the same one share its texture offset.
  std::string material;

  // Shows the collection's picture of that name; false (and no change) if there is none.
  bool setSprite(const std::string& name);

 private:
  std::string readCollection(const nlohmann::json& j, const LoadContext& context);
};

}  // namespace derrick
