// Scene data that fails loudly: calls by name that nobody answers, missing objects and components,
// and object-reference fields, each named with the scene file, the object and what to do.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

using namespace derrick;

namespace {

// Both 'level' and 'door' carry one of these. Its table answers to "known" and nothing else, so
// "knwon", "opened" and "later" below reach the component and find no method.
struct Answers : Component {
  static void describe(Fields<Answers>& f) { f("partner", &Answers::partner); }
  ObjectRef partner;
  int heard = 0;
  void known() { ++heard; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Answers::known>("known")};
    return t;
  }
};
// Registered by name, because the fixture's scene text asks for the type "Answers".
DERRICK_COMPONENT(Answers)

struct Warnings : TraceSink {
  // Holds the text of "warn" events alone, in the order they came; other trace events are dropped,
  // so the size of this list is the number of warnings.
  std::vector<std::string> texts;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    if (ev == "warn") texts.push_back(fields["text"]);
  }
};

constexpr const char* kFile = "levels/land/probe/scene.json";

// A scene built from a file, so messages name it.
struct Faults : ::testing::Test {
  // The order of these members matters: w is bound to the engine's world, so the engine must be
  // built first.
  Engine engine;
  World& w = engine.world();
  Warnings warnings;
  Faults() {
    const char* text = R"({"objects": [
      {"name": "level", "components": [{"type": "Answers", "partner": "door"}]},
      {"name": "door", "components": [{"type": "Answers"}]},
      {"name": "knob", "components": [{"type": "BoxCollider"}, {"type": "Button", "target": "level", "press": "knwon"}]}
    ]})";
    // The same path goes into the load context, and that is how it ends up in the messages the
    // tests look for.
    buildScene(w, parseSceneText(text, {kFile, "", ""}));
    // Attached after the build, so whatever building the scene may report is not counted by the
    // tests.
    w.setTraceSink(&warnings);
    engine.step(1.0f / 60);
  }
  // Members die in reverse order, so the sink goes before the engine; the world must let go of it
  // while both still exist.
  ~Faults() override { w.setTraceSink(nullptr); }
  // The result of tryFind is used unchecked, so the name must belong to an object that is active
  // at that moment.
  SceneObject& at(const char* name) { return *w.tryFind(name); }
  Answers& level() { return at("level").get<Answers>(); }
  // What the fault says in strict mode.
  std::string strictly(const std::function<void()>& act) {
    // Strict mode is on just while act runs and is off again on both ways out, so the next case
    // begins as in play. An act that raises nothing gives "(no fault)", which holds none of the
    // expected parts and so fails the case.
    w.setStrict(true);
    try {
      act();
    } catch (const SceneDataError& e) {
      w.setStrict(false);
      return e.what();
    }
    w.setStrict(false);
    return "(no fault)";
  }
};

// Calls the button itself rather than going through Input, so no camera or collider hit is
// involved.
void tapOn(SceneObject& o) { o.get<Button>().touchDown({}); }

}  // namespace

TEST_F(Faults, ACallByNameThatNobodyAnswersNamesTheFileTheObjectAndTheMethod) {
  struct Case {
    const char* what;
    std::function<void(Faults&)> act;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"a tap",
       [](Faults& f) { tapOn(f.at("knob")); },
       {kFile, "button 'knob'", "'knwon'", "on 'level'", "methods()"}},
      {"a tween completion",
       [](Faults& f) {
         // The tween lasts 0.01 s and the step is 0.1 s, so it completes inside act, where the
         // fault can still be caught. It moves 'door' but calls 'level', and the message has to
         // name both.
         moveTo(f.at("door"),
                {.x = 1, .time = 0.01f, .oncomplete = "opened", .oncompletetarget = f.at("level").ref()});
         f.engine.step(0.1f);
       },
       {kFile, "tween of 'door'", "'opened'", "on 'level'"}},
      {"a timed call",
       [](Faults& f) { invoke(f.level(), "later", 1); },
       {kFile, "timed call 'later'", "'level'", "methods()"}},
  };
  // The cases share one world and run in the listed order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = strictly([&] { c.act(*this); });
    for (const std::string& part : c.said) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
  EXPECT_EQ(level().heard, 0);
}

TEST_F(Faults, InPlayEachUnansweredObjectAndMethodWarnsOnceAndTheSceneGoesOn) {
  // Three taps with the same unanswered press should leave one text.
  for (int i = 0; i < 3; ++i) tapOn(at("knob"));
  for (int i = 0; i < 2; ++i) {
    // No completion target is given, so the call goes to the moved object itself, hence 'opened'
    // on 'door'. The goal is x = 1 and then x = 2, which gives the second tween a way to go too.
    moveTo(at("door"), {.x = 1.0f + static_cast<float>(i), .time = 0.01f, .oncomplete = "opened"});
    engine.step(0.1f);
  }
  ASSERT_EQ(warnings.texts.size(), 2u) << "one for the button's press, one for the door's completion";
  EXPECT_NE(warnings.texts[0].find("'knwon'"), std::string::npos);
  EXPECT_NE(warnings.texts[1].find("'opened' on 'door'"), std::string::npos) << warnings.texts[1];
  // The same object with a name it does answer: the earlier warning must not have silenced its
  // later calls.
  moveTo(at("door"), {.x = 0, .time = 0.01f, .oncomplete = "known"});
  engine.step(0.1f);
  EXPECT_EQ(at("door").get<Answers>().heard, 1) << "an answered completion still arrives";
  EXPECT_EQ(warnings.texts.size(), 2u);
}

TEST_F(Faults, MissingObjectsComponentsAndFieldsSayWhatToDo) {
  struct Case {
    const char* what;
    std::function<void(Faults&)> act;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"a missing object",
       [](Faults& f) { (void)f.w.find("lid"); },
       {kFile, "'lid'", "add it to the scene file"}},
      {"a missing component",
       [](Faults& f) { (void)f.at("door").get<Sprite>(); },
       {kFile, "'door' has no Sprite", "add one to it in the scene file"}},
      {"a field left empty",
       [](Faults& f) { (void)f.at("door").get<Answers>().field(f.at("door").get<Answers>().partner); },
       {kFile, "Answers on 'door'", "field 'partner' names no object", "set it to the name"}},
      {"a field whose object is gone",
       [](Faults& f) {
         // This case stays last, as the cases before it still need 'door'. The step lets the frame
         // end, so the field is read after the object has really gone.
         f.at("door").destroy();
         f.engine.step(0.01f);
         (void)f.level().field(f.level().partner);
       },
       {kFile, "Answers on 'level'", "field 'partner' names an object that is gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = strictly([&] { c.act(*this); });
    for (const std::string& part : c.said) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

TEST_F(Faults, AFieldThatNamesAnObjectResolvesToItAndInPlayAMissingOneIsAnInertStandIn) {
  EXPECT_EQ(&level().field(level().partner), &at("door"));
  // The scene file gives 'door' no partner, so this field is empty, and outside strict mode
  // reading it must warn and still return an object.
  SceneObject& none = at("door").get<Answers>().field(at("door").get<Answers>().partner);
  EXPECT_TRUE(w.isStandIn(none));
  none.setActive(false);  // harmless
  ASSERT_EQ(warnings.texts.size(), 1u);
}
