#pragma once
// Text: a line or a few lines of writing on an object (titles, tips), drawn by platform/render
// in SIL Andika. `size` is the line height in scene units at scale 1 (a line of size 0.5 takes
// half a unit from the top of its tallest letters to the bottom of its lowest). The text is
// centred on the object vertically; `align` places it left of, around or right of the object's
// position, and lines up the lines of a text with line breaks the same way.

#include <string>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  static void describe(Fields<Text>& f);

  std::string text;
  float size = 0.5f;
  Color color{};
  int sortingOrder = 0;
  TextAlign align = TextAlign::Center;  // "left": starts at the object, "right": ends there

 private:
  std::string readAlign(const nlohmann::json& j, const LoadContext& context);
};

}  // namespace derrick
