#pragma once
// The command line of derrick.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace derrick {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  std::filesystem::path script;
  std::filesystem::path trace;
  std::uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  std::filesystem::path prefs;
  bool offline = false;
  bool hostShellFails = false;
  std::string promoServer;
  std::filesystem::path screenshots;
  bool traceCalls = false;
  int width = 1280, height = 853;
  int startScene = 0;
  bool strict = false;
  std::filesystem::path dataDir;                    // --data; empty: found from the binary (dataDirOf)
  std::map<int, std::filesystem::path> sceneFiles;  // --scene-file N=PATH
  int framesPerDraw = 1;  // --frames-per-draw N: a script in a window plays N frames per drawn one
  // Hidden --quit-after-frames N (timings): a window closes after N frames and prints when its
  // first was presented.
  int quitAfterFrames = 0;
  bool noHint = false;  // --no-hint: the idle hint never shows (a trace without its events)
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parseOptions(int argc, const char* const* argv);
const char* usageText();

}  // namespace derrick
