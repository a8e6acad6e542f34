// HTTP in the browser: the page's fetch behind the same transport as libcurl's on the desktop.
// Each request runs in the page; poll(), once a frame from the main loop, collects the ended ones.
// The browser decides what a page may not: its own redirects (http and https only), its own
// Accept-Encoding and User-Agent, and whether another origin's answer may be read at all (the
// promotion server must allow the game's page, by CORS).

#include <array>
#include <emscripten.h>
#include <string>
#include <unordered_map>

#include "platform/services/http.h"

namespace derrick {

namespace {

// The page's side is JavaScript, which clang-format would take for C++.
// clang-format off

// Failures are HttpFailure's numbers: 2 refusedScheme, 4 timeout, 5 tooLarge, 6 status, 7 network.
EM_JS(void, pageHttpStart, (double id, const char* url, int limit, int connectMs, int totalMs), {
  const requests = Module["derrickHttp"] || (Module["derrickHttp"] = new Map());
  const address = UTF8ToString(url);
  const r = { done: false, failure: 0, status: 0, bytes: null, why: "", controller: new AbortController() };
  requests.set(id, r);
  const end = function(failure, why) {
    if (r.done) return;
    r.done = true;
    r.failure = failure;
    r.why = why;
    clearTimeout(r.connect);
    clearTimeout(r.total);
    r.controller.abort();
  };
  r.connect = setTimeout(function() { end(4, "no answer within " + connectMs / 1000 + " s"); }, connectMs);
  r.total = setTimeout(function() { end(4, "not done within " + totalMs / 1000 + " s"); }, totalMs);
  fetch(address, { credentials: "omit", cache: "no-store", redirect: "follow", referrerPolicy: "no-referrer",
                   signal: r.controller.signal })
    .then(function(response) {
      clearTimeout(r.connect);
      if (!/^https?:/i.test(response.url || address)) return end(2, "a redirect to a scheme other than http or https");
      r.status = response.status;
      if (response.status < 200 || response.status > 299) return end(6, "status " + response.status);
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      const pump = function() {
        return reader.read().then(function(part) {
          if (r.done) return;
          if (part.done) {
            const bytes = new Uint8Array(size);
            let at = 0;
            for (const p of parts) { bytes.set(p, at); at += p.length; }
            r.bytes = bytes;
            return end(0, "");
          }
          size += part.value.length;
          if (size > limit) return end(5, "over " + limit + " bytes");
          parts.push(part.value);
          return pump();
        });
      };
      return pump();
    })
    .catch(function(e) { end(7, String((e && e.message) || e)); });
});

// -1 while on its way, else its failure (0: none).
EM_JS(int, pageHttpState, (double id), {
  const r = Module["derrickHttp"] && Module["derrickHttp"].get(id);
  return !r ? 7 : r.done ? r.failure : -1;
});

EM_JS(int, pageHttpStatus, (double id), { return Module["derrickHttp"].get(id).status; });

EM_JS(int, pageHttpLength, (double id), {
  const r = Module["derrickHttp"].get(id);
  return r.bytes ? r.bytes.length : 0;
});

EM_JS(void, pageHttpCopy, (double id, char* to), {
  const r = Module["derrickHttp"].get(id);
  if (r.bytes) HEAPU8.set(r.bytes, to);
});

EM_JS(void, pageHttpWhy, (double id, char* to, int size), {
  const r = Module["derrickHttp"].get(id);
  stringToUTF8(r ? r.why : "", to, size);
});

EM_JS(void, pageHttpForget, (double id), {
  const requests = Module["derrickHttp"];
  const r = requests && requests.get(id);
  if (!r) return;
  if (!r.done) { r.done = true; clearTimeout(r.connect); clearTimeout(r.total); r.controller.abort(); }
  requests.delete(id);
});

// clang-format on

class PageFetch : public HttpTransport {
 public:
  ~PageFetch() override {
    for (const auto& [id, limit] : pending_) pageHttpForget(static_cast<double>(id));
  }

  void start(std::uint64_t id, const std::string& url, HttpBody body) override {
    const auto limit = static_cast<int>(bodyLimit(body));
    pageHttpStart(static_cast<double>(id), url.c_str(), limit, static_cast<int>(kHttpConnectTimeoutMs),
                  static_cast<int>(kHttpTotalTimeoutMs));
    pending_[id] = limit;
  }

  void cancel(std::uint64_t id) override {
    pageHttpForget(static_cast<double>(id));
    pending_.erase(id);
  }

  // The page never blocks: waitSeconds is not waited.
  void poll(double, std::vector<std::pair<std::uint64_t, HttpResult>>& ended) override {
    for (auto it = pending_.begin(); it != pending_.end();) {
      const auto id = static_cast<double>(it->first);
      const int state = pageHttpState(id);
      if (state < 0) {
        ++it;
        continue;
      }
      HttpResult r;
      r.failure = static_cast<HttpFailure>(state);
      r.status = pageHttpStatus(id);
      if (r.ok()) {
        r.body.resize(static_cast<std::size_t>(pageHttpLength(id)));
        if (!r.body.empty()) pageHttpCopy(id, r.body.data());
      } else {
        std::array<char, 256> why{};
        pageHttpWhy(id, why.data(), static_cast<int>(why.size()));
        r.error = errorLine(r, why.data(), it->second);
      }
      pageHttpForget(id);
      ended.emplace_back(it->first, std::move(r));
      it = pending_.erase(it);
    }
  }

 private:
  // The desktop's words for the same failures, so a log reads the same in both.
  static std::string errorLine(const HttpResult& r, const std::string& why, int limit) {
    switch (r.failure) {
      case HttpFailure::status:
        return "http: the server answered with status " + std::to_string(r.status);
      case HttpFailure::tooLarge:
        return "http: the answer is larger than " + std::to_string(limit) + " bytes";
      case HttpFailure::timeout:
        return "http: timed out (" + why + ")";
      case HttpFailure::refusedScheme:
        return "http: refused a redirect to a scheme other than http or https";
      default:
        return "http: " + why;
    }
  }

  std::unordered_map<std::uint64_t, int> pending_;  // id -> its body limit
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<PageFetch>(); }

}  // namespace derrick
