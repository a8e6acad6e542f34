// The desktop's HTTP transport: libcurl's multi interface, moved on by Http::poll() once a frame.
// Built as the module derrick-http.so, which the game loads on its first request (http_module.cpp).
// curl_multi_perform only does the work that is ready, so a stalled server costs a few system
// calls per frame, never a wait. Names are resolved off the main loop by libcurl's own resolver
// (Debian builds it asynchronous), so a slow DNS cannot hold a frame either.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <curl/curl.h>

#include "platform/services/http.h"
#include "platform/services/http_module.h"

namespace derrick {

namespace {

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl does not start");
    multi_ = curl_multi_init();
    if (!multi_) {
      curl_global_cleanup();
      throw std::runtime_error("libcurl gives no multi handle");
    }
  }
  ~CurlTransport() override {
    for (auto& t : transfers_) drop(*t);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void start(std::uint64_t id, const std::string& url, HttpBody body) override {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->limit = bodyLimit(body);
    t->easy = curl_easy_init();
    if (!t->easy) throw std::runtime_error("libcurl gives no easy handle");
    CURL* e = t->easy;
    bool set = true;
    auto opt = [&](CURLoption option, auto value) {
      set = set && curl_easy_setopt(e, option, value) == CURLE_OK;
    };
    opt(CURLOPT_URL, url.c_str());
    opt(CURLOPT_HTTPGET, 1L);
    opt(CURLOPT_PROTOCOLS_STR, "http,https");
    opt(CURLOPT_FOLLOWLOCATION, 1L);
    opt(CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    opt(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    opt(CURLOPT_CONNECTTIMEOUT_MS, kHttpConnectTimeoutMs);
    opt(CURLOPT_TIMEOUT_MS, kHttpTotalTimeoutMs);
    opt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    opt(CURLOPT_USERAGENT, kHttpUserAgent);
    opt(CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // The cookie engine stays off (no CURLOPT_COOKIEFILE), and so do HSTS and alt-svc caches:
    // nothing is read from or written to disk. No Accept-Encoding: the limits count real bytes.
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    opt(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    opt(CURLOPT_WRITEDATA, t.get());
    opt(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    opt(CURLOPT_HEADERDATA, t.get());
    opt(CURLOPT_ERRORBUFFER, t->errors);
    opt(CURLOPT_PRIVATE, t.get());
    if (!set || curl_multi_add_handle(multi_, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      throw std::runtime_error("libcurl refuses the request's settings");
    }
    transfers_.push_back(std::move(t));
  }

  void cancel(std::uint64_t id) override {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    drop(**it);
    transfers_.erase(it);
  }

  void poll(double waitSeconds, std::vector<std::pair<std::uint64_t, HttpResult>>& ended) override {
    if (transfers_.empty()) return;
    if (waitSeconds > 0) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitSeconds * 1000), nullptr);
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
      auto it =
          std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& x) { return x.get() == t; });
      if (it == transfers_.end()) continue;
      ended.emplace_back(t->id, result(*t, m->data.result));
      drop(*t);
      transfers_.erase(it);
    }
  }

 private:
  struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    std::size_t limit = 0;
    std::string body;
    std::size_t headerBytes = 0;
    bool tooLarge = false;
    char errors[CURL_ERROR_SIZE] = {};

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
      auto& t = *static_cast<Transfer*>(self);
      const std::size_t n = size * count;
      if (n > t.limit - t.body.size()) {
        t.tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
      }
      t.body.append(data, n);
      return n;
    }
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
      auto& t = *static_cast<Transfer*>(self);
      const std::size_t n = size * count;
      t.headerBytes += n;
      if (t.headerBytes > kHttpHeaderLimit) {
        t.tooLarge = true;
        return 0;
      }
      // A new answer (after a redirect) starts: a body seen so far was the redirect's own.
      if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) t.body.clear();
      return n;
    }
  };

  void drop(Transfer& t) {
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  static HttpResult result(Transfer& t, CURLcode code) {
    HttpResult r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    const std::string detail = t.errors[0] ? t.errors : curl_easy_strerror(code);
    if (code == CURLE_OK && status >= 200 && status < 300) {
      r.body = std::move(t.body);
      return r;
    }
    if (code == CURLE_OK) {
      r.failure = HttpFailure::status;
      r.error = "http: the server answered with status " + std::to_string(status);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.failure = HttpFailure::tooLarge;
      r.error = "http: the answer is larger than " + std::to_string(t.limit) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.failure = HttpFailure::timeout;
      r.error = "http: timed out (" + detail + ")";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      r.failure = HttpFailure::refusedScheme;
      r.error = "http: refused a redirect to a scheme other than http or https";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
      r.failure = HttpFailure::tooManyRedirects;
      r.error = "http: more than " + std::to_string(kHttpMaxRedirects) + " redirects";
    } else {
      r.failure = HttpFailure::network;
      r.error = "http: " + detail;
    }
    return r;
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

}  // namespace derrick

// The module's one export (see http_module.h); nothing thrown crosses into the game.
extern "C" __attribute__((visibility("default"))) derrick::HttpTransport* derrick_make_http_transport(
    char* why, std::size_t size) {
  try {
    return new derrick::CurlTransport();
  } catch (const std::exception& e) {
    if (size > 0) std::snprintf(why, size, "%s", e.what());
    return nullptr;
  }
}
static_assert(std::is_same_v<decltype(derrick_make_http_transport), derrick::MakeHttpTransport>);
