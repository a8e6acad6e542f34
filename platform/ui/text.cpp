/*
 * Ties a text's members to the names a scene file uses for them and turns the alignment word into
 * its enum.
 */
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

namespace derrick {

void Text::describe(Fields<Text>& f) {
  f("text", &Text::text)("size", &Text::size).atLeast(0);
  f("color", &Text::color)("sortingOrder", &Text::sortingOrder);
  f.custom("align", &Text::readAlign);
}

std::string Text::readAlign(const nlohmann::json& j, const LoadContext&) {
  // A non-string value matches no word, so it gets the same message and leaves align as it was.
  const std::string v = j.is_string() ? j.get<std::string>() : "";
  if (v == "left") align = TextAlign::Left;
  else if (v == "center") align = TextAlign::Center;
  else if (v == "right") align = TextAlign::Right;
  else return "expected \"left\", \"center\" or \"right\"";
  return "";
}

DERRICK_COMPONENT(Text)

}  // namespace derrick
