/*
 * Checks how a sprite's pictures are named, looked up and swapped, and which names are refused.
 * Each test makes its own data folder on disk; most write a one-object scene file into it, parse
 * it, and either build the result into a world or compare the error text. A bad picture in a scene
 * file stops the parse with a SceneFileError. A bad name given at run time returns false and
 * leaves the picture alone, or throws SceneDataError once the world is strict.
 */
#include "platform/ui/sprite.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/ui/pictures.h"
#include "platform/ui/text.h"

using namespace derrick;
namespace fs = std::filesystem;

namespace {

// One content serves for every file, since the tests tell pictures apart by path and not by what
// they draw.
constexpr const char* kSvg = "<svg width='10' height='10'/>";

// A data folder with a level's scene folder and shared art:
//   data/levels/s7/{scene.json, road.svg, lamp_on.svg, common.svg}
//   data/shared/{common.svg, road2.svg}
//   outside/secret.svg (next to the data folder, not in it)
class DataFolder {
 public:
  DataFolder() {
    static int count = 0;
    // The process id keeps test runs side by side apart and the counter keeps folders within one
    // run apart: the second folder of process 4242 ends in "_4242_2".
    root = fs::temp_directory_path() /
           ("derrick_sprite_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    data = root / "data";
    // Names are relative to data, so the last one lands in root/outside. It comes last because
    // data must already exist for the ".." to step out of it.
    for (const char* f : {"levels/s7/road.svg", "levels/s7/lamp_on.svg", "levels/s7/common.svg",
                          "shared/common.svg", "shared/road2.svg", "../outside/secret.svg"})
      write(f, kSvg);
  }
  ~DataFolder() {
    // With an error code, a failed removal cannot throw out of the destructor. remove_all deletes
    // the links some tests make without following them.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    // An ofstream does not create missing folders. The temporary stream closes at the end of its
    // statement, so the text is on disk before anything parses it.
    fs::create_directories((data / name).parent_path());
    std::ofstream(data / name) << text;
  }
  // Parses a scene file of one object with these components, written into levels/s7.
  SceneDef scene(const std::string& components) const {
    // The text is pasted into the array as it is, so it may hold several components separated by
    // commas. Each call overwrites the last scene file, which lets one folder serve a whole table
    // of cases.
    write("levels/s7/scene.json",
          R"({ "objects": [ { "name": "road", "components": [ )" + components + " ] } ] }");
    return parseSceneFile("levels/s7/scene.json", data);
  }
  // Gives "" when the scene parses. An exception of another type passes through and fails the
  // test.
  std::string errorOf(const std::string& components) const {
    try {
      scene(components);
    } catch (const SceneFileError& e) {
      return e.what();
    }
    return "";
  }

  fs::path root, data;
};

}  // namespace

TEST(Sprite, ScenePicturesAreFoundBesideTheSceneFileFirstThenInTheDataFolder) {
  DataFolder d;
  World w;
  w.system<SceneTable>().setDataDir(d.data);
  buildScene(
      w, d.scene(R"({ "type": "Sprite", "image": "common.svg", "clip": [0, 0, 0.5, 1], "tileSize": [4.13, 0],
                             "pivot": [0.5, 0], "material": "road",
                             "collection": [ "lamp_on.svg", { "name": "far", "image": "shared/road2.svg" } ] })"));
  Sprite& s = w.find("road").get<Sprite>();
  // The sprite keeps the path from the data folder, not the name as the scene file wrote it.
  EXPECT_EQ(s.image, "levels/s7/common.svg") << "the scene's own folder wins";
  EXPECT_EQ(s.clip, (ClipRect{0, 0, 0.5f, 1}));
  EXPECT_EQ(s.tileSize, (Vec2{4.13f, 0}));
  EXPECT_EQ(s.pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(s.material, "road");
  EXPECT_EQ(s.picture(), "levels/s7/common.svg");

  // The toolkit's sprite swap: a name of the collection, or nothing changes.
  EXPECT_TRUE(s.setSprite("lamp_on"));
  // A plain string in the collection goes by its file name without the extension, while an entry
  // with its own name goes by that name.
  EXPECT_EQ(s.picture(), "levels/s7/lamp_on.svg");
  EXPECT_TRUE(s.setSprite("far"));
  EXPECT_EQ(s.picture(), "shared/road2.svg");
  EXPECT_FALSE(s.setSprite("near"));
  EXPECT_EQ(s.current, "far");

  // Named at run time, as a scene file would name it.
  EXPECT_TRUE(s.setImage("road.svg"));
  // The choice was still "far" here, so had it survived, picture() would give shared/road2.svg.
  EXPECT_EQ(s.picture(), "levels/s7/road.svg") << "a new image also ends the collection's choice";
  EXPECT_TRUE(s.setImage("shared/common.svg"));
  EXPECT_EQ(s.image, "shared/common.svg");
}

TEST(Sprite, APictureThatIsNotThereOrNotTheGamesIsASceneFileError) {
  DataFolder d;
  // The link's own path lies inside the data folder; only following it shows that the picture does
  // not.
  fs::create_symlink(d.root / "outside" / "secret.svg", d.data / "shared" / "link.svg");
  struct Case {
    std::string components;
    std::string error;
  };
  const std::string at = "levels/s7/scene.json: /objects/0/components/0/";
  // An outside path gets the same message whether its file exists (secret.svg) or not
  // (nothing.svg), so the place has to be judged before the file is looked for. In the duplicate
  // case "road.svg" already takes the name "road".
  const Case cases[] = {
      {R"({ "type": "Sprite", "image": "drill_bit.svg" })",
       at + "image: no file 'drill_bit.svg' (looked beside the scene file and in the data folder)"},
      {R"({ "type": "Sprite", "image": "../../../outside/secret.svg" })",
       at + "image: '../../../outside/secret.svg' lies outside the game's data folder"},
      {R"({ "type": "Sprite", "image": "../../../outside/nothing.svg" })",
       at + "image: '../../../outside/nothing.svg' lies outside the game's data folder"},
      {R"({ "type": "Sprite", "image": "shared/link.svg" })", at + "image: 'shared/link.svg' lies outside"},
      {R"({ "type": "Sprite", "image": "/etc/hostname.svg" })",
       at + "image: '/etc/hostname.svg': a picture is named by a path inside"},
      {R"({ "type": "Sprite", "image": "road.png" })",
       at + "image: 'road.png': pictures are SVG files (.svg)"},
      {R"({ "type": "Sprite", "image": 3 })", at + "image: expected the path of an .svg file"},
      {R"({ "type": "Sprite", "collection": [ "road.svg", "gone.svg" ] })",
       at + "collection: no file 'gone.svg'"},
      {R"({ "type": "Sprite", "collection": [ "road.svg", { "name": "road", "image": "common.svg" } ] })",
       at + "collection: the collection names 'road' twice"},
      {R"({ "type": "Sprite", "clip": [0, 0, 1.5, 1] })", at + "clip: expected a clip rectangle"},
      {R"({ "type": "PictureResources", "pictures": { "road2": "../../../outside/secret.svg" } })",
       at + "pictures: resource 'road2': '../../../outside/secret.svg' lies outside"},
      {R"({ "type": "Text", "align": "middle" })", at + "align: expected \"left\", \"center\" or \"right\""},
  };
  for (const Case& c : cases) {
    const std::string got = d.errorOf(c.components);
    // Only the start is compared, so an expected text may stop partway through the message. An
    // accepted scene gives "", which matches none of them.
    EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.components << "\n" << got;
  }
}

TEST(Sprite, PicturePathsFromTheGameStayInsideTheDataFolder) {
  DataFolder d;
  // Each path is paired with a piece of the expected reason, "" meaning accepted. A ".." is
  // refused even where the path would end up inside the folder again, as in
  // levels/../shared/road2.svg.
  const std::pair<const char*, const char*> cases[] = {
      {"shared/road2.svg", ""},
      {"levels/../shared/road2.svg", "'..' would leave"},
      {"../outside/secret.svg", "'..' would leave"},
      {"/tmp/x.svg", "an absolute path"},
      {"shared/road2.png", "SVG files"},
      {"", "no picture named"},
  };
  for (const auto& [path, why] : cases) {
    const std::string got = checkPicturePath(path);
    // Searching for "" succeeds in any text, so the next check alone would let a good path come
    // back with an error.
    EXPECT_EQ(got.empty(), std::string(why).empty()) << path << ": " << got;
    EXPECT_NE(got.find(why), std::string::npos) << path << ": " << got;
  }
  std::string why;
  // The answer is a resolved path, so the expected one is resolved too: the temporary folder may
  // itself be reached through a link.
  EXPECT_EQ(pictureOnDisk("shared/road2.svg", d.data, why),
            fs::weakly_canonical(d.data / "shared/road2.svg"));
  fs::create_symlink(d.root / "outside", d.data / "elsewhere");
  EXPECT_TRUE(pictureOnDisk("elsewhere/secret.svg", d.data, why).empty()) << "a link out of the data folder";
  EXPECT_NE(why.find("leads out of the game's data folder"), std::string::npos) << why;
}

TEST(Sprite, TheRoadPicturesAreLoadedByTheirResourceNames) {
  DataFolder d;
  World w;
  w.system<SceneTable>().setDataDir(d.data);
  buildScene(w, d.scene(R"({ "type": "Sprite", "image": "road.svg" },
                           { "type": "PictureResources", "pictures": { "road2": "shared/road2.svg", "s7/road": "road.svg" } })"));
  Sprite& road = w.find("road").get<Sprite>();
  // Starts from a leftover collection choice, so the checks below also show that a resource's
  // picture takes its place.
  road.current = "nothing";
  EXPECT_TRUE(road.showResource("road2"));
  EXPECT_EQ(road.picture(), "shared/road2.svg");
  EXPECT_TRUE(road.showResource("s7/road"));
  EXPECT_EQ(road.picture(), "levels/s7/road.svg");

  EXPECT_FALSE(road.showResource("road3")) << "play: a warning, and the picture stays";
  EXPECT_EQ(road.picture(), "levels/s7/road.svg");
  EXPECT_FALSE(road.setImage("nowhere.svg"));
  EXPECT_EQ(road.picture(), "levels/s7/road.svg");
  w.setStrict(true);
  EXPECT_THROW(road.showResource("road3"), SceneDataError);
  EXPECT_THROW(road.setImage("../../outside/secret.svg"), SceneDataError);
}
