#pragma once
// HTTP GET for the game's few downloads, moved on once a frame from the main loop: no threads of
// ours, and no call that waits on the network (a window run never waits; see setWaitPerPoll).
//
//   HttpRequest request = world.system<Http>().get(url, HttpBody::text);
//   while (!request.done()) co_await nextFrame();     // in a routine
//   if (request.result().ok()) use(request.result().body);
//   else log(request.result().error);
//
// Every request keeps to these limits, whatever a server answers:
//   - it connects within 5 s and ends within 15 s;
//   - its answer is at most 4 KiB of text, or 2 MiB for a picture (and 32 KiB of headers);
//   - only http and https, with at most 3 redirects, each to http or https;
//   - no cookies, no stored credentials (.netrc), no compression asked for, and a fixed user
//     agent that names no device and no app.
// Errors come back as values (HttpFailure, with a line for the log), never as exceptions.
//
// A platform brings its transport (HttpTransport): libcurl's multi interface on the desktop
// (http_curl.cpp); a browser build can put the same interface on the page's fetch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace derrick {

// ---- limits ---------------------------------------------------------------------------------

enum class HttpBody { text, picture };

inline constexpr std::size_t kHttpTextLimit = 4 * 1024;
inline constexpr std::size_t kHttpPictureLimit = 2 * 1024 * 1024;
inline constexpr std::size_t kHttpHeaderLimit = 32 * 1024;
inline constexpr long kHttpConnectTimeoutMs = 5000;
inline constexpr long kHttpTotalTimeoutMs = 15000;
inline constexpr long kHttpMaxRedirects = 3;
// The same for every copy of the game, so it tells a server nothing about who asks.
inline constexpr const char* kHttpUserAgent = "promo-fetch/1";

[[nodiscard]] constexpr std::size_t bodyLimit(HttpBody body) {
  return body == HttpBody::text ? kHttpTextLimit : kHttpPictureLimit;
}

// ---- results --------------------------------------------------------------------------------

enum class HttpFailure {
  none,
  badAddress,        // not an address at all (no host, a space, too long)
  refusedScheme,     // not http or https, at the start or in a redirect
  tooManyRedirects,  // more than kHttpMaxRedirects
  timeout,           // no connection within 5 s, or not done within 15 s
  tooLarge,          // a body or headers over the limit
  status,            // the server answered with a status other than 2xx
  network,           // anything else on the way (refused connection, broken TLS, ...)
};
[[nodiscard]] std::string_view failureName(HttpFailure failure);

struct HttpResult {
  HttpFailure failure = HttpFailure::none;
  int status = 0;     // the last answer's HTTP status; 0 when there was none
  std::string body;   // the answer's bytes, only when ok()
  std::string error;  // one line for the log when not ok(): what failed, in plain words
  [[nodiscard]] bool ok() const { return failure == HttpFailure::none; }
};

// Empty when a GET may go to the address, else why not (the failure is badAddress or
// refusedScheme). Accepted: http://HOST... and https://HOST... in printable ASCII, at most 2048
// bytes.
[[nodiscard]] std::pair<HttpFailure, std::string> whyRequestRefused(std::string_view url);

// ---- the transport: what a platform provides --------------------------------------------------

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Begins a GET of an address that whyRequestRefused accepts, within every limit above.
  virtual void start(std::uint64_t id, const std::string& url, HttpBody body) = 0;
  // Drops a request that has not ended; poll() never reports it.
  virtual void cancel(std::uint64_t id) = 0;
  // Moves every request on and appends each one that ended. Waits at most waitSeconds for the
  // network while requests are pending (0: never waits).
  virtual void poll(double waitSeconds, std::vector<std::pair<std::uint64_t, HttpResult>>& ended) = 0;
};

// The platform's own transport (libcurl on the desktop). Throws std::runtime_error when it cannot
// start.
[[nodiscard]] std::unique_ptr<HttpTransport> makeHttpTransport();

// ---- requests -----------------------------------------------------------------------------------

class Http;

// A pending or ended GET. Move-only; dropping it (its routine ending, the scene ending) cancels a
// request that is still on its way.
class HttpRequest {
 public:
  HttpRequest() = default;
  HttpRequest(HttpRequest&&) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest();

  // True once it has ended, well or not (a request that was never made counts as ended).
  [[nodiscard]] bool done() const;
  // The result once done(); before that, an empty result.
  [[nodiscard]] const HttpResult& result() const;

  struct Slot;

 private:
  friend class Http;
  explicit HttpRequest(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
  void cancel();
  std::shared_ptr<Slot> slot_;
};

class Http : public System {
 public:
  explicit Http(World&);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET. An address that whyRequestRefused turns down is sent nowhere: the request has
  // ended at once with that failure.
  [[nodiscard]] HttpRequest get(std::string_view url, HttpBody body);

  // Once a frame, from the main loop: moves the pending requests on and ends those that are done.
  // With nothing pending it costs a comparison.
  void poll();

  // A headless run waits up to this long in each poll while requests are pending, so its game
  // clock keeps pace with the network instead of running ahead of it (timeouts then mean the
  // same in game time as in real time). 0, the default and a window's: never waits.
  void setWaitPerPoll(double seconds) { waitPerPoll_ = seconds; }

  // The transport to use from now on (tests); without one, the platform's is made on first use.
  void setTransport(std::unique_ptr<HttpTransport> transport);

  [[nodiscard]] std::size_t pending() const { return pending_.size(); }
  // Requests handed to a transport since the start: a run without a server must keep this at 0.
  [[nodiscard]] std::uint64_t sent() const { return sent_; }

 private:
  friend class HttpRequest;
  void cancel(HttpRequest::Slot& slot);

  std::unique_ptr<HttpTransport> transport_;
  std::vector<std::shared_ptr<HttpRequest::Slot>> pending_;
  std::vector<std::pair<std::uint64_t, HttpResult>> ended_;  // reused by every poll
  std::uint64_t nextId_ = 1;
  std::uint64_t sent_ = 0;
  double waitPerPoll_ = 0;
};

}  // namespace derrick
