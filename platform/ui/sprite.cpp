/*
 * Reads a sprite's picture fields from scene JSON and decides which picture it shows. The picture
 * readers turn names into data-folder paths through findPicture and return an error text, or "" on
 * success. picture() prefers the collection entry named by current and falls back to image;
 * setSprite sets current, while setImage and showResource replace image and clear current so that
 * the new image shows. PictureResources holds named paths, which showResource looks for across the
 * objects of the world.
 */
#include "platform/ui/sprite.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/ui/pictures.h"

namespace derrick {

void Sprite::describe(Fields<Sprite>& f) {
  f.custom("image", &Sprite::readImage);
  f("color", &Sprite::color)("sortingOrder", &Sprite::sortingOrder);
  f.custom("collection", &Sprite::readCollection);
  f.custom("clip", &Sprite::readClip);
  f("tileSize", &Sprite::tileSize).atLeast(0)("pivot", &Sprite::pivot)("material", &Sprite::material);
}

std::string Sprite::readImage(const nlohmann::json& j, const LoadContext& context) {
  if (!j.is_string()) return "expected the path of an .svg file";
  PictureFile found = findPicture(j.get<std::string>(), context.sceneDir, context.dataDir);
  if (!found.error.empty()) return found.error;
  image = std::move(found.path);
  // Kept for setImage, which has no LoadContext and needs the folder to look beside the scene.
  folder_ = folderInData(context.sceneDir, context.dataDir);
  return "";
}

// A list of pictures: "path.svg" is named after its file ("valve_open"), or
// { "name": "open", "image": "path.svg" }.
std::string Sprite::readCollection(const nlohmann::json& j, const LoadContext& context) {
  constexpr const char* kExpected =
      "expected a list of pictures: \"file.svg\" or { \"name\": ..., \"image\": \"file.svg\" }";
  if (!j.is_array()) return kExpected;
  // The two lists are parallel, joined by index, so they are cleared and filled together. An error
  // part way leaves the entries read before it.
  collection.clear();
  collectionImages.clear();
  for (const auto& item : j) {
    std::string name, file;
    if (item.is_string()) {
      file = item.get<std::string>();
      name = std::filesystem::path(file).stem().string();
    } else if (item.is_object() && item.contains("name") && item["name"].is_string() &&
               item.contains("image") && item["image"].is_string() && item.size() == 2) {
      name = item["name"].get<std::string>();
      file = item["image"].get<std::string>();
    } else {
      return kExpected;
    }
    // Lookups go by name and take the first match, so a second entry of the same name could never
    // be shown. Files a/open.svg and b/open.svg clash here as "open"; the object form can give one
    // another name.
    if (std::find(collection.begin(), collection.end(), name) != collection.end())
      return "the collection names '" + name + "' twice";
    PictureFile found = findPicture(file, context.sceneDir, context.dataDir);
    if (!found.error.empty()) return found.error;
    collection.push_back(std::move(name));
    collectionImages.push_back(std::move(found.path));
  }
  folder_ = folderInData(context.sceneDir, context.dataDir);
  return "";
}

std::string Sprite::readClip(const nlohmann::json& j, const LoadContext&) {
  constexpr const char* kExpected = "expected a clip rectangle [x, y, width, height], each from 0 to 1";
  if (!j.is_array() || j.size() != 4) return kExpected;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    if (!j[i].is_number()) return kExpected;
    v[i] = j[i].get<float>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(v[i] >= 0 && v[i] <= 1)) return kExpected;
  }
  // Assigned only once all four numbers have passed, so a bad list leaves the earlier clip in
  // place.
  clip = {v[0], v[1], v[2], v[3]};
  return "";
}

// An unknown name returns false and leaves the shown picture as it was; no data fault is raised,
// unlike in setImage.
bool Sprite::setSprite(const std::string& name) {
  if (std::find(collection.begin(), collection.end(), name) == collection.end()) return false;
  current = name;
  return true;
}

const std::string& Sprite::picture() const {
  if (!current.empty()) {
    for (std::size_t i = 0; i < collection.size() && i < collectionImages.size(); ++i)
      if (collection[i] == current) return collectionImages[i];
  }
  return image;
}

bool Sprite::setImage(std::string_view name) {
  const std::filesystem::path& dataDir = world().system<SceneTable>().dataDir();
  // An empty folder_ stands for the data folder itself or a scene outside it; either way only the
  // data folder is searched.
  PictureFile found = findPicture(name, folder_.empty() ? dataDir : dataDir / folder_, dataDir);
  if (!found.error.empty()) {
    world().dataFault(world().sceneName() + ": object '" + object().name() + "': " + found.error);
    return false;
  }
  image = std::move(found.path);
  current.clear();
  return true;
}

bool Sprite::showResource(std::string_view name) {
  const std::string* path = nullptr;
  world().forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      // The first match wins: once path is set, the remaining components are passed over.
      if (path || c->removed()) continue;
      if (const auto* list = dynamic_cast<const PictureResources*>(c.get())) path = list->find(name);
    }
  });
  if (!path) {
    world().dataFault(world().sceneName() + ": object '" + object().name() + "': no picture resource '" +
                      std::string(name) + "' (list it under \"pictures\" of the scene's PictureResources)");
    return false;
  }
  // Copied, because path points into the list of a PictureResources component.
  image = *path;
  current.clear();
  return true;
}

DERRICK_COMPONENT(Sprite)

// ---- PictureResources -----------------------------------------------------------------------

void PictureResources::describe(Fields<PictureResources>& f) {
  f.custom("pictures", &PictureResources::readPictures);
}

std::string PictureResources::readPictures(const nlohmann::json& j, const LoadContext& context) {
  if (!j.is_object()) return "expected { \"resource name\": \"file.svg\", ... }";
  pictures.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) return "resource '" + it.key() + "': expected the path of an .svg file";
    PictureFile found = findPicture(it->get<std::string>(), context.sceneDir, context.dataDir);
    if (!found.error.empty()) return "resource '" + it.key() + "': " + found.error;
    pictures.emplace_back(it.key(), std::move(found.path));
  }
  return "";
}

// The pointer refers to an element of pictures, so it must not be kept across a change to that
// list.
const std::string* PictureResources::find(std::string_view name) const {
  for (const auto& [key, path] : pictures)
    if (key == name) return &path;
  return nullptr;
}

DERRICK_COMPONENT(PictureResources)

}  // namespace derrick
