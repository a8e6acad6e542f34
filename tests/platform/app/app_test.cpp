#include "platform/app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/input/draggable.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "tests/platform/audio/wav_file.h"

using namespace derrick;

namespace {

// A tiny level: a button starts a tween, a routine and a timed call; a box is dragged onto a spot.
struct RoundTripController : Component {
  static void describe(Fields<RoundTripController>& f) { f("box", &RoundTripController::box); }
  ObjectRef box;
  void onGo() {
    world().log("go pressed");
    moveTo(world().find("go"), {.x = -3.0f,
                                .y = 2.5f,
                                .time = 0.5f,
                                .easetype = Ease::easeOutBack,
                                .oncomplete = "arrived",
                                .oncompletetarget = object().ref()});
    startRoutine(*this, later());
    invoke(*this, "late", 1.0f);
  }
  void arrived() { world().log("go arrived"); }
  void leave() { world().requestScene(5); }
  void late() { world().log("late call"); }
  Routine later() {
    co_await wait(0.3f);
    world().log("routine done");
  }
  const MethodTable& methods() const override {
    static const MethodTable t{
        method<&RoundTripController::onGo>("onGo"), method<&RoundTripController::arrived>("arrived"),
        method<&RoundTripController::late>("late"), method<&RoundTripController::leave>("leave")};
    return t;
  }
};
DERRICK_COMPONENT(RoundTripController)

struct FollowFinger : Draggable {
  Vec3 offset{};
  Vec3 finger(const Touch& t) const {
    return Camera::main(world())->screenToWorld({t.screen.x, t.screen.y, 0});
  }
  void touchDown(const Touch& t) override { offset = object().position() - finger(t); }
  void touchDrag(const Touch& t) override {
    Vec3 p = finger(t) + offset;
    object().setPosition({p.x, p.y, 0});
  }
};
DERRICK_COMPONENT(FollowFinger)

struct SpotResponder : Component {
  void triggerEnter(SceneObject& other) override {
    if (other.name() == "tip") world().log("tip on spot");
  }
};
DERRICK_COMPONENT(SpotResponder)

std::string fixture() { return std::string(DERRICK_TEST_DIR) + "/platform/app/fixtures/round_trip.json"; }

std::string temp(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("derrick_app_test_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int run(const std::string& script, const std::string& trace, std::vector<std::string> extra = {}) {
  std::string scriptPath = temp("script.txt");
  std::ofstream(scriptPath) << script;
  std::vector<std::string> args{"derrick",         "--headless", "--strict", "--scene-file", "0=" + fixture(),
                                "--script",        scriptPath,   "--trace",  trace,          "--prefs",
                                temp("prefs.json")};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return runApp(static_cast<int>(argv.size()), argv.data());
}

const char* kPlay = R"(# a child's play of the fixture
waitfor tappable go
tap go
waitfor log "go arrived" timeout 2
waitfor log "late call" timeout 2
drag box to spot with tip 0.5
wait 0.1
inspect box
inspect go
try tap nothing
)";

}  // namespace

TEST(App, AScriptPlaysAFixtureSceneAndTheTraceSaysWhatHappened) {
  std::string trace = temp("trace.jsonl");
  ASSERT_EQ(run(kPlay, trace), 0);
  std::string t = readFile(trace);
  for (const char* expected : {
           R"("ev":"scene","index":0})",
           R"("ev":"log","text":"go pressed"})",
           R"("ev":"log","text":"routine done"})",
           R"("ev":"log","text":"tip on spot"})",
           R"("cmd":"tap go","line":3,"ok":true})",
           R"("cmd":"try tap nothing","line":10,"ok":false,"why":"no active object 'nothing'"})",
       })
    EXPECT_NE(t.find(expected), std::string::npos) << expected << "\n" << t;
  // The box's tip ends on the spot's centre: the box sits 0.4 left of it.
  EXPECT_NE(t.find(R"("name":"box","position":[2.6,-1.0,0.0])"), std::string::npos) << t;
  EXPECT_LT(t.find("routine done"), t.find("late call")) << "0.3 s passes before 1 s";
}

TEST(App, InspectPreferencesWritesWhatIsStoredKeyByKey) {
  std::ofstream(temp("prefs.json")) << R"({"rated": 1, "rateUsCheck": 3})";
  std::string trace = temp("prefs_trace.jsonl");
  ASSERT_EQ(run("inspect Preferences\n", trace), 0);
  EXPECT_NE(
      readFile(trace).find(R"("ev":"inspect","name":"Preferences","values":{"rateUsCheck":3,"rated":1}})"),
      std::string::npos)
      << readFile(trace);
  std::filesystem::remove(temp("prefs.json"));
}

TEST(App, TheSameScriptAndSeedGiveTheSameTraceByteForByte) {
  std::string first = temp("first.jsonl"), second = temp("second.jsonl");
  ASSERT_EQ(run(kPlay, first, {"--trace-calls", "--seed", "7"}), 0);
  ASSERT_EQ(run(kPlay, second, {"--trace-calls", "--seed", "7"}), 0);
  std::string a = readFile(first);
  EXPECT_NE(a.find(R"("ev":"call","method":"onGo")"), std::string::npos)
      << "--trace-calls traces calls by name";
  EXPECT_EQ(a, readFile(second));
}

TEST(App, AClosingWaitforLoadEndsTheRunWithTheLoadRequestedButNotPerformed) {
  std::string trace = temp("load.jsonl");
  // Scene 5 has no file here: performing the load would fail the run.
  ASSERT_EQ(run("wait 0.1\ncallback controller leave\nwaitfor load 5\n", trace), 0);
  std::string t = readFile(trace);
  EXPECT_NE(t.find(R"("ev":"load","index":5})"), std::string::npos) << t;
  EXPECT_NE(t.find(R"("cmd":"waitfor load 5","line":3,"ok":true})"), std::string::npos) << t;
  EXPECT_EQ(t.find(R"("ev":"scene","index":5)"), std::string::npos) << t;
  EXPECT_EQ(run("waitfor load 5\nwait 1\n", trace), 2) << "nothing may follow a waitfor load";
}

TEST(App, AClosingWaitforLoadAlsoCatchesALoadAskedForWithinATap) {
  // The button loads scene 5 in the frame of its press, before the waitfor comes up.
  std::string trace = temp("tap_load.jsonl");
  std::string scene = std::string(DERRICK_TEST_DIR) + "/platform/app/fixtures/load_on_tap.json";
  ASSERT_EQ(run("tap exit\nwait 1\nwaitfor load 5\n", trace, {"--scene-file", "0=" + scene}), 0);
  std::string t = readFile(trace);
  EXPECT_NE(t.find(R"("cmd":"tap exit","line":1,"ok":true})"), std::string::npos) << t;
  EXPECT_NE(t.find(R"("cmd":"waitfor load 5","line":3,"ok":true})"), std::string::npos) << t;
  EXPECT_EQ(t.find(R"("ev":"scene","index":5)"), std::string::npos) << t;
}

TEST(App, ExitStatusSaysWhatWentWrong) {
  struct Case {
    const char* script;
    int status;
    const char* inTrace;
  };
  const Case cases[] = {
      {"wait 0.1\nwaitfor log \"never\" timeout 0.5\ntap go\n", 1,
       R"("cmd":"waitfor log \"never\" timeout 0.5","line":2,"ok":false)"},
      {"tap box_missing\n", 1, R"("ok":false,"why":"no active object 'box_missing'")"},
      {"wait 0.1\njump go\n", 2, nullptr},
      {"drag box sideways\n", 2, nullptr},
  };
  for (const Case& c : cases) {
    std::string trace = temp("status.jsonl");
    std::remove(trace.c_str());
    EXPECT_EQ(run(c.script, trace), c.status) << c.script;
    if (c.inTrace) {
      std::string t = readFile(trace);
      EXPECT_NE(t.find(c.inTrace), std::string::npos) << t;
      EXPECT_EQ(t.find("\"line\":3"), std::string::npos)
          << "the script stops at the first command that fails";
    }
  }
  std::string trace = temp("bad.jsonl");
  const char* badScene[] = {"derrick", "--headless", "--scene-file", "0=/nonexistent/scene.json"};
  EXPECT_EQ(runApp(4, badScene), 2);
  const char* badOption[] = {"derrick", "--size", "big"};
  EXPECT_EQ(runApp(3, badOption), 2);
}

TEST(App, ABrokenPreferencesFileIsAWarningBeforeTheFirstSceneNotAFailedRun) {
  std::string prefs = temp("broken_prefs.json");
  std::ofstream(prefs) << "{\"rated\": ";
  std::string trace = temp("prefs.jsonl");
  ASSERT_EQ(run("wait 0.1\n", trace, {"--prefs", prefs, "--offline", "--host-shell", "fail"}), 0);
  std::string t = readFile(trace);
  auto warned = t.find("does not parse as JSON; kept as " + std::filesystem::path(prefs).filename().string() +
                       ".broken-");
  EXPECT_NE(warned, std::string::npos) << t;
  EXPECT_LT(warned, t.find(R"("ev":"scene")")) << t;
  std::string aside = prefs + ".broken-";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (entry.path().string().rfind(aside, 0) == 0) std::filesystem::remove(entry.path());
}

// With --data the clips come from that folder's assets/sounds/, and only from there: one the
// folder lacks is a fault even when the build has made it.
TEST(App, SoundsFollowTheDataFolder) {
  derrick::test::TempFolder data("derrick-app-data");
  std::filesystem::create_directories(data.path() / "assets" / "sounds");
  derrick::test::writeClip(data.path() / "assets" / "sounds" / "chime.wav", 0.5);
  auto sceneWith = [&](const std::string& clip) {
    const std::filesystem::path file = data.path() / (clip + ".json");
    std::ofstream(file) << R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 3.2}]},
      {"name": "sound", "components": [{"type": "AudioSource", "clip": ")"
                        << clip << R"(", "playOnStart": true}]}]})";
    return file.string();
  };
  const std::string script = temp("sounds.txt");
  std::ofstream(script) << "wait 0.1\n";
  auto play = [&](const std::string& clip, bool withData) {
    std::vector<std::string> args{"derrick",          "--headless",   "--strict",
                                  "--script",         script,         "--prefs",
                                  temp("prefs.json"), "--scene-file", "0=" + sceneWith(clip)};
    if (withData) args.insert(args.end(), {"--data", data.path().string()});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return runApp(static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_EQ(play("chime", true), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(play("endtask", true), 1) << "made by the build, but not in this data folder";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find((data.path() / "assets" / "sounds" / "endtask.wav").string()), std::string::npos)
      << said;
  EXPECT_EQ(play("endtask", false), 0) << "the source tree's clips are the build's";
}

TEST(App, ThePromotionServerIsASchemeAndAHostFromTheCommandLineOrTheEnvironment) {
  const char* withPath[] = {"derrick", "--headless", "--promo-server", "https://promo.example/api"};
  EXPECT_EQ(runApp(4, withPath), 2);
  const char* notWeb[] = {"derrick", "--headless", "--promo-server", "file:///etc/passwd"};
  EXPECT_EQ(runApp(4, notWeb), 2);

  // From the environment a bad value is only a warning: the game plays on without a server.
  ::setenv("DERRICK_PROMO_SERVER", "https://user:secret@promo.example", 1);
  std::string trace = temp("promo_env.jsonl");
  EXPECT_EQ(run("wait 0.1\n", trace), 0);
  ::unsetenv("DERRICK_PROMO_SERVER");
  const std::string t = readFile(trace);
  EXPECT_NE(t.find("promotion: not using the server that was given: it must not carry a user name"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("secret"), std::string::npos) << "a refused setting is never echoed";
}

// Bad data never aborts: each case is one message naming the file and the place, and exit 2.
TEST(App, BadDataEndsInOneMessageNamingTheFileAndThePlaceWithExitTwo) {
  auto deep = [](int levels, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  struct Case {
    std::string scene;
    const char* says;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "a", "position": [1e400, 0]}]})",
       ": /objects/0/position/0: a number too large to hold"},
      {R"({"objects": [{"name": "a", "position": [1e39, 0]}]})",
       ": /objects/0/position/0: the number 1e+39 is too large"},
      {R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "rate": 1e400}]}]})",
       ": /objects/0/components/0/rate: a number too large to hold"},
      {R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "rate": 1e10, "maxParticles": 10}]}]})",
       ": /objects/0/components/0/rate: expected particles per second, from 0 to 10000"},
      {R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "duration": 1e-30, "loop": true}]}]})",
       ": /objects/0/components/0/duration: expected seconds, 0 (until stopped) or from 0.01 to 3600"},
      {R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "preset": "../../../../outside/file"}]}]})",
       ": /objects/0/components/0/preset: preset '../../../../outside/file.json': '..' would leave"},
      {R"({"objects": [{"name": "a", "components": [{"type": "AudioSource", "clip": "/etc/passwd"}]}]})",
       ": /objects/0/components/0/clip: clip '/etc/passwd.ogg': an absolute path"},
      {R"({"objects": [{"name": "a", "components": [{"type": "BoxCollider", "size": [1, -2]}]}]})",
       ": /objects/0/components/0/size/1: 'size' is at least 0"},
      {R"({"objects": [{"name": "a", "components": [{"type": "AudioSource", "volume": -1}]}]})",
       ": /objects/0/components/0/volume: 'volume' is at least 0"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Camera", "size": 0}]}]})",
       ": /objects/0/components/0/size: 'size' is more than 0"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Text", "sortingOrder": 10000000000}]}]})",
       ": /objects/0/components/0/sortingOrder: the whole number 10000000000 is too large"},
      {R"({"objects": [)" + deep(5000, R"({"name": "n", "children": [)", "]}") + "]}",
       "/children/0: nested deeper than 256 levels"},
      {R"({"objects": [)" + deep(100, R"({"name": "n", "children": [)", "]}") + "]}",
       "/children/0: objects nest deeper than 64 levels of children"},
      {R"({"objects": [{"name": "a", "tag": )" + deep(100000, "[", "]") + "}]}",
       "/0/0: nested deeper than 256 levels"},
  };
  const std::string scene = temp("bad_scene.json");
  for (const Case& c : cases) {
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << c.scene;
    const std::string arg = "0=" + scene;
    const char* argv[] = {"derrick",   "--headless", "--strict",           "--scene-file",
                          arg.c_str(), "--prefs",    "/nonexistent/p.json"};
    testing::internal::CaptureStderr();
    const int status = runApp(7, argv);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << c.says << "\n  said: " << said.substr(0, 300);
    EXPECT_EQ(said.find("derrick: " + scene + ": /"), 0u) << said.substr(0, 300);
    EXPECT_NE(said.find(c.says), std::string::npos) << said.substr(0, 600);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one message: " << said.substr(0, 600);
  }
  std::remove(scene.c_str());
}

TEST(App, ATraceOrAScreenshotThatCannotBeWrittenFailsTheRun) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("wait 0.1\ninspect go\n", "/dev/full"), 1) << "a full disk under the trace";
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "cannot write the trace file /dev/full (No space left on device)"),
            std::string::npos);

  const std::string trace = temp("full.jsonl");
  EXPECT_EQ(run("screenshot /dev/full\nwait 0.1\n", trace), 1);
  const std::string t = readFile(trace);
  EXPECT_NE(t.find(R"("cmd":"screenshot /dev/full","line":1,"ok":false)"), std::string::npos) << t;
  EXPECT_EQ(t.find(R"("line":2)"), std::string::npos) << t;
}

TEST(App, ACallbackThatNoComponentAnswersFailsTheScriptLine) {
  const std::string trace = temp("callback.jsonl");
  EXPECT_EQ(run("callback controller arrived\ncallback controller arived\n", trace), 1);
  const std::string t = readFile(trace);
  EXPECT_NE(t.find(R"("cmd":"callback controller arrived","line":1,"ok":true)"), std::string::npos) << t;
  EXPECT_NE(t.find(R"("line":2,"ok":false,"why":"no component of 'controller' answers 'arived'")"),
            std::string::npos)
      << t;
}

// Bytes that are not UTF-8 (a Latin-1 word in a script, a Latin-1 folder name) are written as
// \xNN in the trace instead of aborting the run.
TEST(App, TextThatIsNotUtf8IsEscapedInTheTraceNeverAnAbort) {
  const std::string trace = temp("latin1.jsonl");
  const std::filesystem::path folder = temp("caf\xE9");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "prefs.json") << "{";  // broken: a warning that names the file
  EXPECT_EQ(run("try tap caf\xE9\nwait 0.1\n", trace, {"--prefs", (folder / "prefs.json").string()}), 0);
  const std::string t = readFile(trace);
  EXPECT_NE(t.find(R"("cmd":"try tap caf\\xE9")"), std::string::npos) << t;
  EXPECT_NE(t.find(R"("ok":false,"why":"no active object 'caf\\xE9'")"), std::string::npos) << t;
  EXPECT_NE(t.find(R"(caf\\xE9/prefs.json does not parse as JSON)"), std::string::npos) << t;
  std::filesystem::remove_all(folder);
}

// "go" stands at (-3, 2): on the 1280 × 853 screen of a 9.6 × 6.4 view, the pixel (240, 160).
TEST(App, TapAtTouchesTheScreenPixelWhateverLiesThere) {
  const std::string trace = temp("tap_at.jsonl");
  EXPECT_EQ(run("tap at 1200 800\nwait 0.1\ntap at 240 160\nwait 0.1\n", trace), 0);
  const std::string t = readFile(trace);
  const std::size_t pressed = t.find(R"("text":"go pressed")");
  EXPECT_NE(pressed, std::string::npos) << t;
  EXPECT_EQ(pressed, t.rfind(R"("text":"go pressed")")) << t;
  EXPECT_GT(pressed, t.find(R"("line":2)")) << "only the second tap lands on go: " << t;
}
