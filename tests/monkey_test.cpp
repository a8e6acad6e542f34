// Random play on every built scene of the game's table (found there, so scenes still to come are
// played as soon as their files exist): 2,000 touches, drags, holds and back keys from the
// script's `monkey`, in a strict run under the sanitizers. The run must end as the game ends a
// run: the script played out, the child quit from the exit dialog, or a `next` into a scene not
// built yet; never a crash, a sanitizer report or a scene-data fault.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  const std::vector<std::string> args{"derrick",  "--headless", "--strict", "--offline",
                                      "--script", script.string(), "--trace",  trace.string(),
                                      "--prefs",  (folder.path() / "prefs.json").string()};
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStderr();
  const int status = runApp(static_cast<int>(argv.size()), argv.data());
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string t = read(trace);
  const bool unbuilt = status == 2 && said.find("this scene is not built yet") != std::string::npos;
  EXPECT_TRUE(status == 0 || unbuilt) << "scene " << scene << ", monkey seed " << seed << ", exit " << status
                                      << "\n" << said.substr(0, 2000);
  const std::size_t warned = t.find(R"("ev":"warn")");
  EXPECT_EQ(warned, std::string::npos) << t.substr(warned < 300 ? 0 : warned - 300, 800);
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltScene, Monkey, testing::ValuesIn(builtScenes()),
                         [](const testing::TestParamInfo<int>& info) { return "scene" + std::to_string(info.param); });
