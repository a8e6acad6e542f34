/*
 * Turns parsed options into one run of the game and an exit status. runApp parses the command line
 * and builds an App, then either plays the script headless or calls frame() until it returns false
 * and finish() for the status. The constructor configures the world's systems, the trace, the
 * services and the player before it loads the first scene, so that scene already meets them. The
 * trace is closed before the status is given, because a failed write raises that status.
 */
#include "platform/app/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/app/player.h"
#include "platform/app/trace_file.h"
#include "platform/app/window.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/offscreen.h"
#include "platform/services/services.h"

namespace derrick {

std::filesystem::path dataDirOf(const std::filesystem::path& data) {
  if (!data.empty()) return data;
  // Installed (or a copy of the installed tree): PREFIX/share/derrick beside PREFIX/bin/derrick.
  if (char* base = SDL_GetBasePath()) {
    // The base path is copied into `besides` before SDL_free releases it. A null base path skips
    // this block and leaves the compiled-in folder.
    const std::filesystem::path besides = std::filesystem::path(base) / DERRICK_DATA_FROM_BINARY;
    SDL_free(base);
    // With an error_code, a folder that is absent or unreadable answers false instead of throwing,
    // so the search goes on to the compiled-in folder.
    std::error_code ec;
    if (std::filesystem::is_directory(besides, ec)) return besides.lexically_normal();
  }
  return DERRICK_DATA_DIR;  // a binary in its build tree: the source tree it was built from
}

struct App::State {
  explicit State(const Options& o) : options(o) {}
  Options options;
  Engine engine;
  std::unique_ptr<TraceFile> trace;
  std::unique_ptr<Player> player;
  std::unique_ptr<Offscreen> offscreen;
  std::unique_ptr<Window> window;
  bool ended = false;
  bool traceFailed = false;  // a write of the trace failed (a full disk): the run fails
  // The window, the renderer and the player were built on the engine or its world, so they go
  // first. The world holds the trace by raw pointer and outlives it here, so the sink is cleared
  // before the trace is destroyed; otherwise the world's own teardown could write to a dead
  // object.
  ~State() {
    window.reset();
    offscreen.reset();
    player.reset();
    engine.world().setTraceSink(nullptr);
    trace.reset();
  }
};

App::App(const Options& options) : s_(std::make_unique<State>(options)) {
  const Options& o = s_->options;
  World& world = s_->engine.world();
  world.setStrict(o.strict);
  world.setTraceCalls(o.traceCalls);
  world.system<Random>().seed(o.seed);
  world.system<Display>().setScreen({o.width, o.height});
  world.system<Input>().setTouchHints(!o.noHint);
  // Asked for on the command line, full screen is the player's choice: no scene undoes it.
  if (o.fullscreen) world.system<Display>().chooseFullScreen(true);

  SceneTable& scenes = world.system<SceneTable>();
  const std::filesystem::path data = dataDirOf(o.dataDir);
  scenes.setDataDir(data);
  world.system<AudioClips>().setFolder(clipsFolder(data));
  // Made absolute now, so a later change of the working folder cannot redirect a scene file.
  for (const auto& [index, file] : o.sceneFiles) scenes.set(index, std::filesystem::absolute(file));
  scenes.install();

  if (!o.trace.empty()) {
    s_->trace = std::make_unique<TraceFile>(o.trace);
    world.setTraceSink(s_->trace.get());
  }
  world.onLog = [](std::string_view text) {
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    std::fprintf(stderr, "LOG: %.*s\n", int(text.size()), text.data());
  };
  const char* promoFromEnvironment = std::getenv("DERRICK_PROMO_SERVER");
  setUpServices(world, {.prefsFile = o.prefs,
                        .offline = o.offline,
                        .hostShellFails = o.hostShellFails,
                        .opensAddresses = !o.headless,
                        .promotionServer = !o.promoServer.empty() ? o.promoServer
                                           : promoFromEnvironment ? promoFromEnvironment
                                                                  : "",
                        // Headless frames are not paced by a display: they wait for the network.
                        .httpWaitPerPoll = o.headless ? o.dt : 0.0});

  std::vector<ScriptCommand> commands;
  if (!o.script.empty()) commands = loadScript(o.script);
  // The player is made even without a script, with no commands: the headless run, screenshots and
  // the choice of the first scene all go through it.
  s_->player = std::make_unique<Player>(s_->engine, std::move(commands), o.dt);

  // Screenshots are drawn by the software renderer, headless or not, into a file under
  // --screenshots (or the working folder) unless the script gives an absolute path.
  s_->player->screenshot = [this](const std::filesystem::path& path, std::string& why) {
    State& s = *s_;
    try {
      // Built on the first screenshot and reused. If that throws, the pointer stays empty, so the
      // next screenshot tries again.
      if (!s.offscreen) s.offscreen = std::make_unique<Offscreen>(s.engine.world());
    } catch (const std::runtime_error& e) {
      why = e.what();
      return false;
    }
    const std::filesystem::path base =
        s.options.screenshots.empty() ? std::filesystem::current_path() : s.options.screenshots;
    return s.offscreen->save(path.is_absolute() ? path : base / path, why);
  };

  // A leading scene found by the player wins over --scene.
  world.loadSceneNow(s_->player->leadingScene().value_or(o.startScene));
}

// Defaulted here, where State is a complete type, because unique_ptr needs its destructor.
App::~App() = default;

World& App::world() { return s_->engine.world(); }
const Options& App::options() const { return s_->options; }

int App::runHeadless() {
  const int status = s_->player->run();
  closeTrace();
  // closeTrace() may set traceFailed, so it runs before this reads the flag. A status of 0 becomes
  // 1 when the trace failed, while a 2 stays 2.
  return s_->traceFailed ? std::max(status, 1) : status;
}

bool App::frame() {
  State& s = *s_;
  // Once set, `ended` is not cleared: further calls return false without touching the window.
  if (s.ended) return false;
  if (!s.window)
    s.window =
        std::make_unique<Window>(s.engine, s.options, s.options.script.empty() ? nullptr : s.player.get());
  if (s.window->frame()) return true;
  s.ended = true;
  return false;
}

int App::finish() {
  s_->ended = true;
  int status = 0;
  // If the window's finish() throws, the trace is still closed before the error goes on to the
  // caller, who turns it into a status. A run that never opened a window gives 0.
  try {
    status = s_->window ? s_->window->finish() : 0;
  } catch (...) {
    closeTrace();
    throw;
  }
  closeTrace();
  return s_->traceFailed ? std::max(status, 1) : status;
}

void App::closeTrace() noexcept {
  // The sink is detached first, so nothing can be traced into a file being closed. A second call
  // finds no trace and does nothing, which lets the browser call this again after finish().
  s_->engine.world().setTraceSink(nullptr);
  if (s_->trace) {
    if (std::string why = s_->trace->close(); !why.empty()) {
      std::fprintf(stderr, "derrick: %s\n", why.c_str());
      s_->traceFailed = true;
    }
  }
  s_->trace.reset();
}

std::optional<int> commandLineAnswer(int argc, const char* const* argv, Options& options) {
  ParsedOptions parsed = parseOptions(argc, argv);
  // An error is looked at before the help and version flags, so --help beside an unknown option
  // still gives 2. `options` is written only when there is no answer and the run goes on.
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
  options = std::move(parsed.options);
  return std::nullopt;
}

// Rethrows the error so that the catch clauses sort it by type; `error` must therefore hold an
// exception. Clauses are tried from the top, so bad_alloc has to stay above std::exception, its
// base class.
int exitStatus(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  } catch (const SceneFileError& e) {
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  } catch (const SceneDataError& e) {
    std::fprintf(stderr, "derrick: scene data: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "derrick: out of memory (a scene, a preset or a script asks for far too much)\n");
    return 2;
  } catch (const std::exception& e) {
    // Whatever else escapes (a number the JSON library cannot hold, say) ends the run with one
    // message, never an abort.
    std::fprintf(stderr, "derrick: %s\n", e.what());
    return 2;
  } catch (...) {
    std::fprintf(stderr, "derrick: an error that says nothing about itself\n");
    return 2;
  }
}

int runApp(int argc, const char* const* argv) {
  Options options;
  if (std::optional<int> answer = commandLineAnswer(argc, argv, options)) return *answer;
  try {
    // Built inside the try block, so a failure while setting up also becomes an exit status.
    App app(options);
    if (options.headless) return app.runHeadless();
    while (app.frame()) {
    }
    return app.finish();
  } catch (...) {
    return exitStatus(std::current_exception());
  }
}

}  // namespace derrick
