#include "platform/app/app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/app/options.h"
#include "platform/app/player.h"
#include "platform/app/trace_file.h"
#include "platform/app/window.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/render/display.h"
#include "platform/render/offscreen.h"
#include "platform/services/services.h"

namespace derrick {

std::filesystem::path dataDirOf(const std::filesystem::path& data) {
  if (!data.empty()) return data;
  // Installed (or a copy of the installed tree): PREFIX/share/derrick beside PREFIX/bin/derrick.
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path besides = std::filesystem::path(base) / DERRICK_DATA_FROM_BINARY;
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(besides, ec)) return besides.lexically_normal();
  }
  return DERRICK_DATA_DIR;  // a binary in its build tree: the source tree it was built from
}

namespace {

int play(const Options& options) {
  Engine engine;
  World& world = engine.world();
  world.setStrict(options.strict);
  world.setTraceCalls(options.traceCalls);
  world.system<Random>().seed(options.seed);
  world.system<Display>().setScreen({options.width, options.height});
  // Asked for on the command line, full screen is the player's choice: no scene undoes it.
  if (options.fullscreen) world.system<Display>().chooseFullScreen(true);

  SceneTable& scenes = world.system<SceneTable>();
  const std::filesystem::path data = dataDirOf(options.dataDir);
  scenes.setDataDir(data);
  world.system<AudioClips>().setFolder(clipsFolder(data));
  for (const auto& [index, file] : options.sceneFiles) scenes.set(index, std::filesystem::absolute(file));
  scenes.install();

  std::unique_ptr<TraceFile> trace;
  if (!options.trace.empty()) {
    trace = std::make_unique<TraceFile>(options.trace);
    world.setTraceSink(trace.get());
  }
  world.onLog = [](std::string_view text) {
    std::fprintf(stderr, "LOG: %.*s\n", int(text.size()), text.data());
  };
  const char* promoFromEnvironment = std::getenv("DERRICK_PROMO_SERVER");
  setUpServices(world, {.prefsFile = options.prefs,
                        .offline = options.offline,
                        .hostShellFails = options.hostShellFails,
                        .opensAddresses = !options.headless,
                        .promotionServer = !options.promoServer.empty() ? options.promoServer
                                           : promoFromEnvironment       ? promoFromEnvironment
                                                                        : "",
                        // Headless frames are not paced by a display: they wait for the network.
                        .httpWaitPerPoll = options.headless ? options.dt : 0.0});

  std::vector<ScriptCommand> commands;
  if (!options.script.empty()) commands = loadScript(options.script);
  Player player(engine, std::move(commands), options.dt);

  // Screenshots are drawn by the software renderer, headless or not, into a file under
  // --screenshots (or the working folder) unless the script gives an absolute path.
  std::unique_ptr<Offscreen> offscreen;
  player.screenshot = [&](const std::filesystem::path& path, std::string& why) {
    try {
      if (!offscreen) offscreen = std::make_unique<Offscreen>(world);
    } catch (const std::runtime_error& e) {
      why = e.what();
      return false;
    }
    const std::filesystem::path base =
        options.screenshots.empty() ? std::filesystem::current_path() : options.screenshots;
    return offscreen->save(path.is_absolute() ? path : base / path, why);
  };

  world.loadSceneNow(player.leadingScene().value_or(options.startScene));
  int status = 0;
  if (options.headless) status = player.run();
  else status = runWindow(engine, options, options.script.empty() ? nullptr : &player);
  offscreen.reset();
  world.setTraceSink(nullptr);
  return status;
}

}  // namespace

int runApp(int argc, const char* const* argv) {
  ParsedOptions parsed = parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "derrick: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("derrick %s\n", DERRICK_VERSION);
    return 0;
  }
  try {
    return play(parsed.options);
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  } catch (const SceneFileError& e) {
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  } catch (const SceneDataError& e) {
    std::fprintf(stderr, "derrick: scene data: %s\n", e.what());
    return 1;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  }
}

}  // namespace derrick
