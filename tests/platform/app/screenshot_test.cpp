#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/app/app.h"

using namespace derrick;
namespace fs = std::filesystem;

namespace {

int play(const std::string& script, const fs::path& dir, std::vector<std::string> extra) {
  const fs::path scriptFile = dir / "play.txt";
  std::ofstream(scriptFile) << script;
  std::vector<std::string> args{
      "derrick",
      "--headless",
      "--strict",
      "--scene-file",
      "0=" + std::string(DERRICK_TEST_DIR) + "/platform/app/fixtures/round_trip.json",
      "--script",
      scriptFile.string(),
      "--trace",
      (dir / "trace.jsonl").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return runApp(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(Screenshot, AScriptsScreenshotIsAPngOfTheFrameAtTheGivenSizeUnderTheScreenshotsFolder) {
  const fs::path dir = fs::temp_directory_path() / ("derrick_screenshot_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path absolute = dir / "elsewhere" / "abs.png";
  ASSERT_EQ(play("wait 0.1\nscreenshot first/shot.png\nscreenshot " + absolute.string() + "\n", dir,
                 {"--screenshots", (dir / "shots").string(), "--size", "300x200"}),
            0);
  for (const fs::path& file : {dir / "shots" / "first" / "shot.png", absolute}) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(shot->w, 300);
    EXPECT_EQ(shot->h, 200);
    // The fixture's green "go" button at (-3, 2): 31.25 pixels per unit on this screen.
    const auto* p = static_cast<const Uint8*>(shot->pixels) + 37 * shot->pitch + 43 * 4;
    EXPECT_NEAR(p[0], 0x4c, 3);
    EXPECT_NEAR(p[1], 0xd1, 3);
    EXPECT_NEAR(p[2], 0x37, 3);
    SDL_FreeSurface(shot);
  }

  // A folder that cannot be made: the command fails, and says why.
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  EXPECT_EQ(play("screenshot blocker/shot.png\n", dir, {"--screenshots", dir.string()}), 1);
  std::ifstream in(dir / "trace.jsonl");
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(trace.find("\"ok\":false,\"why\":\"cannot make the folder"), std::string::npos) << trace;
  fs::remove_all(dir);
}
