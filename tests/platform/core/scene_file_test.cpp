#include "platform/core/scene_file.h"

#include <gtest/gtest.h>

#include "platform/core/registry.h"

using namespace derrick;

namespace {

struct Spinner : Component {
  static void describe(Fields<Spinner>& f) {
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
    buddyResolvedAtAwake = buddy.empty() || world().resolve(buddy) != nullptr;
  }
};
DERRICK_COMPONENT(Spinner)

const LoadContext kContext{"levels/test/scene.json", ".", "."};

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
  SceneDef def = parseSceneText(R"({
    "objects": [
      { "name": "a", "tag": "wires", "position": [1, 2], "rotation": 30, "scale": [2, 3],
        "components": [ { "type": "Spinner", "speed": 4.5, "label": "hi", "count": 3, "on": true,
                          "dir": [1, -1], "buddy": "panel", "tint": "#ff000080" } ],
        "children": [ { "name": "b", "position": [1, 0, 0] } ] },
      { "name": "panel", "active": false }
    ]})", kContext);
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
  EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s.awakes, 1);
  EXPECT_TRUE(s.buddyResolvedAtAwake) << "references resolve before any component wakes";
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
  const Case cases[] = {
      {R"({"objects": [ {"name": "a", "postion": [0, 0]} ]})", "levels/test/scene.json: /objects/0/postion: unknown key 'postion'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Nope"} ]} ]})", "/objects/0/components/0/type: no component type 'Nope'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "sped": 1} ]} ]})", "/objects/0/components/0/sped: component Spinner has no field 'sped'"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "sped": 1} ]} ]})", "on object 'a': its fields are enabled, speed"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Nope"} ]} ]})", "register the class with DERRICK_COMPONENT, or mend the name"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "speed": "fast"} ]} ]})", "/objects/0/components/0/speed: expected a number, found a text"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "count": 1.5} ]} ]})", "/objects/0/components/0/count: expected a whole number"},
      {R"({"objects": [ {"name": "a", "children": [ {"tag": "x"} ]} ]})", "/objects/0/children/0/name: every object needs a name"},
      {R"({"objects": [ {"name": "a", "position": [1]} ]})", "/objects/0/position: expected a list of 2 or 3 numbers"},
      {R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "tint": "#zz0000"} ]} ]})", "is not a colour"},
      {R"({"objects": [ {"name": "a",} ]})", "levels/test/scene.json: not valid JSON"},
      {R"([])", "a scene file is an object"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  gave: " << error;
  }
}

TEST(SceneFile, AReferenceToNoObjectFailsWhenTheSceneIsBuilt) {
  SceneDef def = parseSceneText(
      R"({"objects": [ {"name": "a", "components": [ {"type": "Spinner", "buddy": "ghost"} ]} ]})", kContext);
  World w;
  try {
    buildScene(w, def);
    FAIL() << "expected an error";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/buddy: no object named 'ghost'"), std::string::npos)
        << e.what();
  }
}

TEST(SceneFile, LoadingASceneEndsTheOldOneButKeepsObjectsKeptAlive) {
  World w;
  SceneTable& table = w.system<SceneTable>();
  table.setDataDir(DERRICK_TEST_DIR);
  table.set(0, "platform/core/fixtures/two_objects.json");
  table.install();
  w.loadSceneNow(0);
  SceneObject* music = w.tryFind("music");
  ASSERT_NE(music, nullptr);
  music->keepAlive();
  ObjectRef other = w.tryFind("other")->ref();
  w.loadSceneNow(0);
  EXPECT_EQ(w.resolve(other), nullptr) << "the old scene's objects end";
  int musics = 0;
  w.forEachObject([&](SceneObject& o) { musics += o.name() == "music"; });
  EXPECT_EQ(musics, 2) << "the kept object survives beside the new scene's own copy";
  EXPECT_EQ(w.sceneIndex(), 0);
}

TEST(SceneFile, AnIndexWithoutAFileFailsWithAClearMessage) {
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
