// Random play on every built scene of the game's table (found there, so scenes still to come are
// played as soon as their files exist): 2,000 touches, drags, holds and back keys from the
// script's `monkey`, in a strict run under the sanitizers. The run must end as the game ends a
// run: the script played out, the child quit from the exit dialog, or a `next` into a scene not
// built yet; never a crash, a sanitizer report or a scene-data fault. Then the scene's own script
// (the first under tests/scripts/ that starts in that scene and needs no options) still plays to
// its end in the same process. The game state and the class-level values are put back first:
// they change the play on purpose (the rating prompt shows at every other level's end), while
// whatever else the random play left behind must not.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/class_values.h"
#include "platform/app/app.h"
#include "platform/core/scene_file.h"
#include "tests/platform/audio/wav_file.h"

using namespace derrick;

namespace {

constexpr int kEvents = 2000;

std::vector<int> builtScenes() {
  World world;
  SceneTable& table = world.system<SceneTable>();
  std::vector<int> out;
  for (int index : table.indices())
    if (table.built(index)) out.push_back(index);
  return out;
}

// The scene's own script: the first of tests/scripts/ whose first command is "scene N" and that
// asks for no options of its own, with the preferences file it starts from ("# prefs:", as
// scripts/run.cmake reads it); an empty path when there is none.
struct OwnScript {
  std::filesystem::path file;
  std::filesystem::path prefs;
};

OwnScript ownScript(int scene) {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(DERRICK_TEST_DIR) / "scripts"))
    if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  for (const auto& file : scripts) {
    std::ifstream in(file);
    std::string line, first;
    std::filesystem::path prefs;
    bool options = false;
    while (std::getline(in, line)) {
      if (line.rfind("# args:", 0) == 0 || line.rfind("# promo-server:", 0) == 0) options = true;
      if (line.rfind("# prefs: ", 0) == 0) prefs = std::filesystem::path(DERRICK_DATA_DIR) / line.substr(9);
      if (first.empty() && !line.empty() && line[0] != '#') first = line;
    }
    if (!options && first == "scene " + std::to_string(scene)) return {file, prefs};
  }
  return {};
}

int play(const std::filesystem::path& script, const std::filesystem::path& folder, const std::string& run,
         std::string& said) {
  // Online (reachable, with no promotion server: nothing is sent), so the rating prompt shows too.
  const std::vector<std::string> args{"derrick",
                                      "--headless",
                                      "--strict",
                                      "--script",
                                      script.string(),
                                      "--trace",
                                      (folder / (run + ".jsonl")).string(),
                                      "--prefs",
                                      (folder / (run + ".prefs")).string()};
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStderr();
  const int status = runApp(static_cast<int>(argv.size()), argv.data());
  said = testing::internal::GetCapturedStderr();
  return status;
}

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Monkey : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(Monkey, PlaysTheSceneWithoutACrashOrAFault) {
  const int scene = GetParam();
  derrick::test::TempFolder folder("derrick-monkey-" + std::to_string(scene));
  const std::filesystem::path script = folder.path() / "monkey.txt";
  const std::filesystem::path trace = folder.path() / "monkey.jsonl";
  // The seed differs per scene so that every scene meets its own play; a failure names it.
  const unsigned seed = 1000u + static_cast<unsigned>(scene);
  std::ofstream(script) << "scene " << scene << "\nmonkey " << kEvents << " " << seed << "\n";
  const ClassValues::Snapshot before;
  std::string said;
  const int status = play(script, folder.path(), "monkey", said);
  const std::string t = read(trace);
  const bool unbuilt = status == 2 && said.find("this scene is not built yet") != std::string::npos;
  EXPECT_TRUE(status == 0 || unbuilt)
      << "scene " << scene << ", monkey seed " << seed << ", exit " << status << "\n"
      << said.substr(0, 2000);
  const std::size_t warned = t.find(R"("ev":"warn")");
  EXPECT_EQ(warned, std::string::npos) << t.substr(warned < 300 ? 0 : warned - 300, 800);

  const OwnScript own = ownScript(scene);
  if (own.file.empty()) return;
  before.restore();
  if (!own.prefs.empty()) std::filesystem::copy_file(own.prefs, folder.path() / "own.prefs");
  EXPECT_EQ(play(own.file, folder.path(), "own", said), 0)
      << "after the monkey (seed " << seed << "), " << own.file.filename().string()
      << " no longer plays to its end\n"
      << said.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltScene, Monkey, testing::ValuesIn(builtScenes()),
                         [](const testing::TestParamInfo<int>& info) {
                           return "scene" + std::to_string(info.param);
                         });
