// The renderer's cost: one headless 1280 × 853 frame of a busy scene (bench/fixtures/busy: about
// 200 sprites of a few pictures, a tiled road, a clipped bar, a text) with three emitters of 100
// particles each, drawn by SDL's software renderer as screenshots are. Goal: at most 8 ms.
// The window's start-up and memory are timed by bench/window_timings.sh.

#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/scene_file.h"
#include "platform/render/display.h"
#include "platform/render/offscreen.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/ui/material.h"

using namespace derrick;

namespace {

// Stands in for a playing emitter: a fixed spray of star particles.
struct SprayEmitter : ParticleEmitter {
  void fill(Vec3 at, int count) {
    for (int i = 0; i < count; ++i) {
      const float a = static_cast<float>(i) * 0.7f, r = 0.2f + static_cast<float>(i % 10) * 0.12f;
      Particle p;
      p.position = {at.x + std::cos(a) * r, at.y + std::sin(a) * r, 0};
      p.size = 0.08f + static_cast<float>(i % 5) * 0.03f;
      p.rotation = static_cast<float>(i * 37 % 360);
      p.color = {1, 0.9f, 0.3f, 0.4f + static_cast<float>(i % 6) * 0.1f};
      particles_.push_back(p);
    }
  }
};

struct BusyFrame {
  World world;
  std::unique_ptr<Offscreen> offscreen;
  BusyFrame() {
    world.system<Display>().setScreen({1280, 853});
    SceneTable& scenes = world.system<SceneTable>();
    scenes.set(0, "bench/fixtures/busy/scene.json");
    scenes.install();
    world.loadSceneNow(0);
    const Vec3 spots[] = {{-3, 1, 0}, {0, -1, 0}, {3, 1.5f, 0}};
    for (Vec3 at : spots) {
      SprayEmitter& e = world.create("sparks").add<SprayEmitter>();
      e.image = "bench/fixtures/busy/star.svg";
      e.sortingOrder = 10;
      e.fill(at, 100);
    }
    offscreen = std::make_unique<Offscreen>(world);
    offscreen->draw();  // rasterise once, as the first frame of a scene does
  }
};

void BM_RenderBusyFrameInSoftware(benchmark::State& state) {
  BusyFrame busy;
  float scroll = 0;
  for (auto _ : state) {
    scroll += 0.01f;  // the road scrolls, as a scrolling background does
    busy.world.system<Materials>().setOffset("road", {scroll, 0});
    benchmark::DoNotOptimize(busy.offscreen->draw());
  }
  state.counters["rasterisations"] = busy.offscreen->renderer().rasterisations();
}
BENCHMARK(BM_RenderBusyFrameInSoftware)->Unit(benchmark::kMillisecond);

// The first frame of a scene: every picture rasterised at the screen's size.
void BM_RasteriseABusySceneOnItsFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto busy = std::make_unique<BusyFrame>();
    busy->world.loadSceneNow(0);
    state.ResumeTiming();
    busy->offscreen->draw();
    state.PauseTiming();
    busy.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RasteriseABusySceneOnItsFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
