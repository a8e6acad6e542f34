/*
 * Turns scene text into definitions and definitions into live worlds, and checks what is built and
 * what is refused. Most tests go in two steps, parseSceneText and then buildScene: mistakes of
 * form show in the first, while unknown references and the strict checks show in the second. The
 * later tests load by scene index through a SceneTable, which has to be installed in the world
 * before loadSceneNow. Failures are compared by their text, since the file, the path inside it and
 * the advice are part of what is promised.
 */
#include "platform/core/scene_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/registry.h"

using namespace derrick;

namespace {

// Has a field of each kind these tests read from JSON: number, text, whole number, switch, 2D
// vector, object reference and colour.
struct Spinner : Component {
  static void describe(Fields<Spinner>& f) {
    // The error test below expects the list of fields to begin "enabled, speed", so speed has to
    // stay the first one named here.
    f("speed", &Spinner::speed)("label", &Spinner::label)("count", &Spinner::count);
    f("on", &Spinner::on)("dir", &Spinner::dir)("buddy", &Spinner::buddy)("tint", &Spinner::tint);
  }
  float speed = 1;
  std::string label;
  int count = 0;
  bool on = false;
  Vec2 dir{};
  ObjectRef buddy;
  Color tint{};
  int awakes = 0;
  bool buddyResolvedAtAwake = false;
  void awake() override {
    ++awakes;
    // An empty reference counts as resolved, so the flag says something only for a component whose
    // scene text sets buddy.
    buddyResolvedAtAwake = buddy.empty() || world().resolve(buddy) != nullptr;
  }
};
DERRICK_COMPONENT(Spinner)

const LoadContext kContext{"levels/test/scene.json", ".", "."};

// Parses without building. Text that is accepted gives "", in which no expected message can be
// found, so a mistake that slips through fails its case.
std::string errorOf(const std::string& text) {
  try {
    parseSceneText(text, kContext);
  } catch (const SceneFileError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(SceneFile, BuildsObjectsWithTransformsFieldsAndReferences) {
  // 'a' refers to 'panel', which comes later in the text, so the build cannot resolve references
  // object by object as it reads.
  SceneDef def = parseSceneText(R"({
    "objects": [
      { "name": "a", "tag": "wires", "position": [1, 2], "rotation": 30, "scale": [2, 3],
        "components": [ { "type": "Spinner", "speed": 4.5, "label": "hi", "count": 3, "on": true,
                          "dir": [1, -1], "buddy": "panel", "tint": "#ff000080" } ],
        "children": [ { "name": "b", "position": [1, 0, 0] } ] },
      { "name": "panel", "active": false }
    ]})",
                                kContext);
  World w;
  buildScene(w, def);
  SceneObject* a = w.tryFind("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "wires");
  EXPECT_EQ(a->localScale(), (Vec3{2, 3, 1})) << "a scale without z keeps z at 1";
  EXPECT_FLOAT_EQ(a->localEulerAngles().z, 30);
  auto& s = a->get<Spinner>();
  EXPECT_FLOAT_EQ(s.speed, 4.5f);
  EXPECT_EQ(s.label, "hi");
  EXPECT_EQ(s.count, 3);
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.dir, (Vec2{1, -1}));
  // The last two hex digits of the colour are its alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s.awakes, 1);
  EXPECT_TRUE(s.buddyResolvedAtAwake) << "references resolve before any component wakes";
  // Goes through the reference, because 'panel' is inactive and a lookup by name would pass over
  // it.
  SceneObject* panel = w.resolve(s.buddy);
  ASSERT_NE(panel, nullptr) << "an inactive object can be referenced";
  EXPECT_EQ(panel->name(), "panel");
  SceneObject* b = w.tryFind("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST(SceneFile, ErrorsNameTheFileThePathAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Some texts appear twice because one message is checked in two parts: where the mistake is, and
  // what the author of the scene can do about it.
  const Case cases[] = {
      {R"({"objects": [ {"name": "a", "postion": [0, 0]} ]})",
       "levels/test/scene.json: /objects/0/postion: unknown key 'postion'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Nope"} ]} ]})",
       "/objects/0/components/0/type: no component type 'Nope'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "sped": 1} ]} ]})",
       "/objects/0/components/0/sped: component Spinner has no field 'sped'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "sped": 1} ]} ]})",
       "on object 'a': its fields are enabled, speed"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Nope"} ]} ]})",
       "register the class with DERRICK_COMPONENT, or mend the name"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "speed": "fast"} ]} ]})",
       "/objects/0/components/0/speed: expected a number, found a text"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "count": 1.5} ]} ]})",
       "/objects/0/components/0/count: expected a whole number"},
      {R"({"objects": [ {"name": "a", "children": [ {"tag": "x"} ]} ]})",
       "/objects/0/children/0/name: every object needs a name"},
      {R"({"objects": [ {"name": "a", "position": [1]} ]})",
       "/objects/0/position: expected a list of 2 or 3 numbers"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "tint": "#zz0000"} ]} ]})",
       "is not a colour"},
      {R"({"objects": [ {"name": "a",} ]})", "levels/test/scene.json: not valid JSON"},
      {R"([])", "a scene file is an object"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  gave: " << error;
  }
}

TEST(SceneFile, AReferenceToNoObjectFailsWhenTheSceneIsBuilt) {
  // Parsing stands outside the try: the text is well formed, and the missing name is to be noticed
  // by the build.
  SceneDef def = parseSceneText(
      R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "buddy": "ghost"} ]} ]})", kContext);
  World w;
  try {
    buildScene(w, def);
    FAIL() << "expected an error";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/buddy: no object named 'ghost'"),
              std::string::npos)
        << e.what();
  }
}

TEST(SceneFile, LoadingASceneEndsTheOldOneButKeepsObjectsKeptAlive) {
  World w;
  SceneTable& table = w.system<SceneTable>();
  // The path given to set is relative to this directory, so both must be in place before the first
  // load.
  table.setDataDir(DERRICK_TEST_DIR);
  table.set(0, "platform/core/fixtures/two_objects.json");
  table.install();
  w.loadSceneNow(0);
  SceneObject* music = w.tryFind("music");
  ASSERT_NE(music, nullptr);
  music->keepAlive();
  // A reference is kept instead of a pointer, since the second load ends this object and a
  // reference can still be asked about afterwards.
  ObjectRef other = w.tryFind("other")->ref();
  w.loadSceneNow(0);
  EXPECT_EQ(w.resolve(other), nullptr) << "the old scene's objects end";
  int musics = 0;
  // Counts by walking over the objects, as tryFind would stop at one 'music' and could not tell
  // one from two.
  w.forEachObject([&](SceneObject& o) { musics += o.name() == "music"; });
  EXPECT_EQ(musics, 2) << "the kept object survives beside the new scene's own copy";
  EXPECT_EQ(w.sceneIndex(), 0);
}

TEST(SceneFile, AnIndexWithoutAFileFailsWithAClearMessage) {
  // No path is set for 42, so the load has to fail on the index itself, before any file is opened.
  World w;
  SceneTable& table = w.system<SceneTable>();
  table.install();
  try {
    w.loadSceneNow(42);
    FAIL();
  } catch (const SceneFileError& e) {
    EXPECT_STREQ(e.what(), "scene 42: no scene has this index");
  }
}

// What hides a mistake is rejected by a strict run and a warning in play: a key given twice (only
// the last would count), two active objects bearing a name that is looked up (a lookup takes
// whichever comes first), a scene file of the game's own table that nothing runs.
TEST(SceneFile, AStrictRunRejectsWhatWouldHideAMistakeAndPlayWarnsOfIt) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "a", "position": [1, 2], "position": [3, 4]}]})",
       "levels/test/scene.json: /objects/0/position: this key is given twice in one object, and only the "
       "last counts"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Spinner", "buddy": "b"}]}, {"name": "b"}, {"name": "b"}]})",
       "levels/test/scene.json: /objects/2: a second active object named 'b' (the first is /objects/1), and "
       "'b' is looked up by name"},
  };
  for (const Case& c : cases) {
    // Parsing takes both texts, doubled key included; the choice between fault and warning falls
    // in buildScene, where the world knows whether it is strict. One definition serves both
    // worlds.
    const SceneDef def = parseSceneText(c.text, kContext);
    World strict;
    strict.setStrict(true);
    try {
      buildScene(strict, def);
      ADD_FAILURE() << "a strict run takes " << c.text;
    } catch (const SceneDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    World play;
    buildScene(play, def);
    EXPECT_NE(play.tryFind("a"), nullptr) << "play goes on";
  }
  // Names nobody looks up may repeat, and so may a looked-up one while only one of them is on.
  for (const char* fine : {R"({"objects": [{"name": "b"}, {"name": "b"}]})",
                           R"({"objects": [{"name": "a", "components": [{"type": "Spinner", "buddy": "b"}]},
                                           {"name": "b"}, {"name": "off", "active": false, "children": [{"name": "b"}]}]})"}) {
    World strict;
    strict.setStrict(true);
    EXPECT_NO_THROW(buildScene(strict, parseSceneText(fine, kContext))) << fine;
  }
}

TEST(SceneFile, AGameSceneWithoutItsControllerFailsAStrictRun) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // directory.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("derrick-no-controller-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data / "menus/main");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the load reads it.
  std::ofstream(data / "menus/main/scene.json") << R"({"objects": [{"name": "Main Camera"}]})";
  World w;
  w.setStrict(true);
  SceneTable& table = w.system<SceneTable>();
  table.setDataDir(data);
  // No path is set for index 0: the table already leads it to menus/main/scene.json, which is why
  // the file was written there.
  table.install();
  try {
    w.loadSceneNow(0);
    ADD_FAILURE() << "the main menu without its controller loaded";
  } catch (const SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "menus/main/scene.json: /objects: no object has a component that runs the scene"),
              std::string::npos)
        << e.what();
  }
  // The checks above record a failure without leaving the test, so the directory is removed after
  // a failed check as well.
  std::filesystem::remove_all(data);
}
