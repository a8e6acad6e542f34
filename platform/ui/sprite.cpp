#include "platform/ui/sprite.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace derrick {

void Sprite::describe(Fields<Sprite>& f) {
  f("image", &Sprite::image)("color", &Sprite::color)("sortingOrder", &Sprite::sortingOrder);
  f("material", &Sprite::material);
  f.custom("collection", &Sprite::readCollection);
}

std::string Sprite::readCollection(const nlohmann::json& j, const LoadContext&) {
  if (!j.is_array()) return "expected a list of picture names";
  collection.clear();
  for (const auto& item : j) {
    if (!item.is_string()) return "expected a list of picture names";
    collection.push_back(item.get<std::string>());
  }
  return "";
}

bool Sprite::setSprite(const std::string& name) {
  if (std::find(collection.begin(), collection.end(), name) == collection.end()) return false;
  current = name;
  return true;
}

DERRICK_COMPONENT(Sprite)

}  // namespace derrick
