#include "platform/app/window.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/audio/mixer.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"

namespace derrick {

namespace {

constexpr float kLongestFrame = 0.1f;  // seconds; a stall does not become a jump
constexpr int kMouseFinger = 0;        // touch fingers are numbered from 1

// SDL's video, the window and its renderer, released in the right order however we leave.
struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Video() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();  // also lets go of what SDL opened on the way (its desktop bus)
  }
};

// SDL names a finger by its touch device and its own id; the game by a small number.
class Fingers {
 public:
  int down(SDL_TouchID device, SDL_FingerID id) {
    int number = 1;
    while (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.number == number; }))
      ++number;
    held_.push_back({device, id, number});
    return number;
  }
  [[nodiscard]] int find(SDL_TouchID device, SDL_FingerID id) const {
    for (const Held& h : held_)
      if (h.device == device && h.id == id) return h.number;
    return -1;
  }
  void up(int number) {
    std::erase_if(held_, [&](const Held& h) { return h.number == number; });
  }

 private:
  struct Held {
    SDL_TouchID device;
    SDL_FingerID id;
    int number;
  };
  std::vector<Held> held_;
};

// The desktop's libraries that SDL opens (X11, D-Bus, input methods) keep a few blocks past
// SDL_Quit; sanitizer builds would report them as our leaks. Headless runs and the tests, which
// play the same engine code, keep the leak check.
struct DesktopAllocations {
#if defined(__SANITIZE_ADDRESS__)
  DesktopAllocations() { __lsan_disable(); }
  ~DesktopAllocations() { __lsan_enable(); }
#else
  DesktopAllocations() {}  // user-provided, so the guard is not an unused variable
#endif
};

bool isBackKey(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }

}  // namespace

struct Window::State {
  State(Engine& e, const Options& o, Player* p) : engine(e), world(e.world()), options(o), player(p) {}

  Engine& engine;
  World& world;
  const Options& options;
  Player* player;
  DesktopAllocations desktop;  // first in, last out: it spans everything SDL opens
  Video video;
  std::unique_ptr<Renderer> renderer;
  // The sound device opens once the first frame is on screen (opening can take a while, and a
  // child should see the game at once), follows the world every frame, and closes with it. A
  // sound started before it opened joins at its playhead.
  Mixer mixer;
  bool fullScreenShown = false;
  bool pointerShown = true;
  Fingers fingers;
  bool mouseDown = false, escapeHeld = false, deviceBackHeld = false;
  int frames = 0;
  Uint64 last = 0;
  double tick = 0;
  bool open = true;
};

Window::Window(Engine& engine, const Options& options, Player* player)
    : s_(std::make_unique<State>(engine, options, player)) {
  World& world = engine.world();
  Display& display = world.system<Display>();

  // The first scene's pictures are made on the raster pool while SDL opens the window.
  prepareFirstFrame(world);
  // Touches come as fingers; SDL's mouse copies of them would touch twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("window: SDL cannot start its video: ") + SDL_GetError());
  Video& video = s_->video;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  video.window = SDL_CreateWindow("Derrick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
  if (!video.window)
    throw std::runtime_error(std::string("window: SDL cannot open a window: ") + SDL_GetError());
  video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!video.renderer) {
    std::fprintf(stderr, "WINDOW: no accelerated renderer (%s); drawing in software\n", SDL_GetError());
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!video.renderer)
    throw std::runtime_error(std::string("window: SDL cannot draw in the window: ") + SDL_GetError());
  s_->renderer = std::make_unique<Renderer>(world, video.renderer);

  // A desktop is always landscape; full screen (the game's request or the player's choice) and
  // the pointer are applied in each frame.
  display.setOrientation(Orientation::LandscapeLeft);
  s_->fullScreenShown = options.fullscreen;
  s_->last = SDL_GetPerformanceCounter();
  s_->tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

Window::~Window() { s_->mixer.close(); }

bool Window::frame() {
  State& s = *s_;
  if (!s.open) return false;
  World& world = s.world;
  Display& display = world.system<Display>();
  Input& input = world.system<Input>();
  Video& video = s.video;

  // Pixels of the drawable (more than the window's points on a high-density screen).
  int pixelsW = 0, pixelsH = 0, pointsW = 1, pointsH = 1;
  SDL_GetRendererOutputSize(video.renderer, &pixelsW, &pixelsH);
  SDL_GetWindowSize(video.window, &pointsW, &pointsH);
  if (pixelsW > 0 && pixelsH > 0) {
    const Screen now = display.screen();
    if (now.width != pixelsW || now.height != pixelsH) display.setScreen({pixelsW, pixelsH});
  }
  const float toPixelsX = static_cast<float>(pixelsW) / static_cast<float>(std::max(1, pointsW));
  const float toPixelsY = static_cast<float>(pixelsH) / static_cast<float>(std::max(1, pointsH));

  for (SDL_Event e; SDL_PollEvent(&e);) {
    switch (e.type) {
      case SDL_QUIT:
        s.open = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode key = e.key.keysym.scancode;
        if (isBackKey(key)) {
          (key == SDL_SCANCODE_ESCAPE ? s.escapeHeld : s.deviceBackHeld) = down;
          input.setBackKey(s.escapeHeld || s.deviceBackHeld);
        } else if (key == SDL_SCANCODE_F11 && down && !e.key.repeat) {
          display.chooseFullScreen(!display.fullScreen());
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        s.mouseDown = true;
        input.fingerDown(kMouseFinger, {static_cast<float>(e.button.x) * toPixelsX,
                                        static_cast<float>(e.button.y) * toPixelsY});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
        input.fingerMove(kMouseFinger, {static_cast<float>(e.motion.x) * toPixelsX,
                                        static_cast<float>(e.motion.y) * toPixelsY});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
        s.mouseDown = false;
        input.fingerUp(kMouseFinger);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vec2 at{e.tfinger.x * static_cast<float>(pixelsW), e.tfinger.y * static_cast<float>(pixelsH)};
        int number = s.fingers.find(e.tfinger.touchId, e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          if (number >= 0) input.fingerUp(number), s.fingers.up(number);  // its up was lost
          input.fingerDown(s.fingers.down(e.tfinger.touchId, e.tfinger.fingerId), at);
        } else if (number >= 0 && e.type == SDL_FINGERMOTION) {
          input.fingerMove(number, at);
        } else if (number >= 0) {
          input.fingerUp(number);
          s.fingers.up(number);
        }
        break;
      }
      default:
        break;
    }
  }
  if (!s.open) return false;

  const Uint64 now = SDL_GetPerformanceCounter();
  const float real = std::min(kLongestFrame, static_cast<float>(static_cast<double>(now - s.last) * s.tick));
  s.last = now;
  if (s.player) {
    // A script may play several of its fixed frames per drawn one (--frames-per-draw).
    for (int i = 0; i < s.options.framesPerDraw; ++i) {
      if (!s.player->playAndStep()) return s.open = false;
      s.mixer.sync(world);
    }
  } else {
    s.engine.step(real);
    s.mixer.sync(world);
  }

  if (display.fullScreen() != s.fullScreenShown) {
    s.fullScreenShown = display.fullScreen();
    SDL_SetWindowFullscreen(video.window, s.fullScreenShown ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  if (display.pointerVisible() != s.pointerShown) {
    s.pointerShown = display.pointerVisible();
    SDL_ShowCursor(s.pointerShown ? SDL_ENABLE : SDL_DISABLE);
  }

  s.renderer->draw();
  SDL_RenderPresent(video.renderer);
  // For the window timings (bench/window_timings.sh): when the first frame reached the screen.
  if (s.frames == 0 && s.options.quitAfterFrames > 0) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("first-frame %lld\n", static_cast<long long>(ns.count()));
    std::fflush(stdout);
  }
  if (++s.frames == s.options.quitAfterFrames || world.quitRequested()) return s.open = false;
  if (s.frames == 1) (void)s.mixer.open();
  return true;
}

int Window::finish() {
  s_->open = false;
  return s_->player ? s_->player->finish() : 0;
}

}  // namespace derrick
