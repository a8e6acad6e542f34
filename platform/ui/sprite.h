#pragma once
// Sprite: what an object looks like. The game sets its colour (white with an alpha shows and
// hides most markers), its sorting order (higher is drawn on top) and which picture of its
// collection it shows. Drawing is platform/render's business.
//
// Pictures are SVG files held by their path in the game's data folder (see pictures.h). A
// picture's natural size is its SVG size, 100 SVG pixels to a scene unit, centred on the
// object (or on `pivot`), times the object's scale.
//
//   clip      the part of the sprite shown, in its own unit square (x right, y up, 0..1); the
//             rest is not drawn and the shown part is not squashed: a bar that fills from the
//             left has clip {0, 0, w, 1}
//   tileSize  scene units (at scale 1): the picture repeats, from the bottom left corner, to
//             fill that rectangle; {0, 0} is not tiled
//   material  sprites naming the same material share one texture offset (Materials): the
//             picture slides by the offset, in picture widths and heights, and wraps
//
// PictureResources: a scene's list of pictures the game loads by a resource name at run time
// (`showResource("road2")`), checked like every picture when the scene file loads.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

struct ClipRect {
  float x = 0, y = 0, width = 1, height = 1;
  friend bool operator==(ClipRect, ClipRect) = default;
};

class Sprite : public Component {
 public:
  static void describe(Fields<Sprite>& f);

  // The picture shown while no collection name is current; a data-folder path. A scene file
  // names it beside the scene file or in the data folder, and the loader stores where it is.
  std::string image;
  Color color{};
  int sortingOrder = 0;
  // Other pictures this sprite can show, by name (the sprite's collection), and their files.
  std::vector<std::string> collection;
  std::vector<std::string> collectionImages;  // same length as collection; data-folder paths
  std::string current;                        // the collection's name shown now; empty: image
  ClipRect clip{};
  Vec2 tileSize{};
  Vec2 pivot{0.5f, 0.5f};  // the point of the picture (unit square, y up) at the object's position
  // Drawn this far off its object, in scene units, while the object itself stays (a shake):
  // nothing but the drawing sees it.
  Vec2 nudge{};
  std::string material;

  // Shows the collection's picture of that name; false (and no change) if there is none.
  bool setSprite(const std::string& name);
  // The data-folder path of the picture drawn now; empty when there is none.
  [[nodiscard]] const std::string& picture() const;
  // Shows another picture, named as a scene file would name it (beside this sprite's scene
  // first, then in the data folder). A picture that is not there is a data fault: false, no change.
  bool setImage(std::string_view name);
  // Shows the picture the scene lists under that resource name (PictureResources); a name it
  // does not list is a data fault: false, no change.
  bool showResource(std::string_view name);

 private:
  std::string readImage(const nlohmann::json& j, const LoadContext& context);
  std::string readCollection(const nlohmann::json& j, const LoadContext& context);
  std::string readClip(const nlohmann::json& j, const LoadContext& context);
  std::string folder_;  // this sprite's scene folder in the data folder, for setImage
};

class PictureResources : public Component {
 public:
  static void describe(Fields<PictureResources>& f);
  // The data-folder path listed under a resource name; nullptr when not listed.
  [[nodiscard]] const std::string* find(std::string_view name) const;

  std::vector<std::pair<std::string, std::string>> pictures;  // resource name, data-folder path

 private:
  std::string readPictures(const nlohmann::json& j, const LoadContext& context);
};

}  // namespace derrick
