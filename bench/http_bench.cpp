// The cost of the network to a frame. While the promotion's three requests are pending on a
// server that accepts and never answers, a poll must cost at most 20 µs of engine time; with
// nothing pending it costs next to nothing. Also: a whole frame of the main menu with the three
// requests stalled against the same frame without them, and decoding the largest picture shown.

#include "platform/services/http.h"

#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "menus/promo/load_image.h"
#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/services/app_services.h"
#include "platform/services/picture_decode.h"

using namespace derrick;

namespace {

// A socket on the loopback that listens and never accepts: the kernel completes each connection
// into its backlog, takes the request, and nothing ever answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  }
  ~SilentServer() { ::close(fd_); }
  [[nodiscard]] const std::string& url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

// Polls for a while so the requests are connected and sent, and only the waiting is left.
void settle(Http& http) {
  for (int i = 0; i < 50; ++i) {
    http.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void BM_HttpPollNothingPending(benchmark::State& state) {
  World world;
  Http& http = world.system<Http>();
  for (auto _ : state) http.poll();
}
BENCHMARK(BM_HttpPollNothingPending);

void BM_HttpPollThreeStalled(benchmark::State& state) {
  SilentServer server;
  World world;
  Http& http = world.system<Http>();
  std::vector<HttpRequest> requests;
  requests.push_back(http.get(server.url() + std::string(kPromoPicturePath), HttpBody::picture));
  requests.push_back(http.get(server.url() + std::string(kPromoLinkPath), HttpBody::text));
  requests.push_back(http.get(server.url() + std::string(kPromoStatusPath), HttpBody::text));
  settle(http);
  for (auto _ : state) http.poll();
  state.counters["pending"] = static_cast<double>(http.pending());
}
BENCHMARK(BM_HttpPollThreeStalled)->Unit(benchmark::kMicrosecond);

// A frame of the main menu (its tweens, its fetcher's three routines), headless.
void menuFrame(benchmark::State& state, bool stalled) {
  SilentServer server;
  Engine engine;
  World& world = engine.world();
  world.system<SceneTable>().install();
  if (stalled) world.system<AppServices>().setPromotionServer(server.url());
  world.loadSceneNow(0);
  for (int i = 0; i < 50; ++i) {
    engine.step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto _ : state) engine.step(1.0f / 60);
  state.counters["pending"] = static_cast<double>(world.system<Http>().pending());
}
void BM_MenuFrameNoRequests(benchmark::State& state) { menuFrame(state, false); }
void BM_MenuFrameThreeStalled(benchmark::State& state) { menuFrame(state, true); }
BENCHMARK(BM_MenuFrameNoRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameThreeStalled)->Unit(benchmark::kMicrosecond);

// The largest picture the banner takes, 2048 × 2048, as a PNG of soft gradients (about what a
// promotion picture of that size compresses to).
void BM_DecodeLargestPicture(benchmark::State& state) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 2048; ++x) {
      auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = static_cast<Uint8>(x / 8), px[1] = static_cast<Uint8>(y / 8),
      px[2] = static_cast<Uint8>((x + y) / 16), px[3] = 255;
    }
  std::vector<char> buffer(16 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  IMG_SavePNG_RW(s, rw, 0);
  const std::string png(buffer.data(), static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  for (auto _ : state) benchmark::DoNotOptimize(decodePicture(png));
  state.counters["KiB"] = static_cast<double>(png.size()) / 1024;
}
BENCHMARK(BM_DecodeLargestPicture)->Unit(benchmark::kMillisecond);

}  // namespace
