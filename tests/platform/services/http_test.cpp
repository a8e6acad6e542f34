/*
 * Checks the HTTP service twice over: with a scripted transport that shows how requests, results
 * and cancellations are matched by id, and through libcurl against a local server that misbehaves
 * on demand. In both, get hands back a request handle, poll moves finished results into it, and
 * dropping the handle cancels the request. Addresses that fail the checks end inside get and do
 * not reach a transport. The scripted tests install their transport before the first get, so they
 * need no network.
 */
#include "platform/services/http.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/menus/promo/promo_server.h"

using namespace derrick;

namespace {

// A transport that answers only what the test tells it to, and notes what it was asked.
struct Script {
  // Id and address of each request in the order started; tests take the ids from here to say which
  // request a result is for.
  std::vector<std::pair<std::uint64_t, std::string>> started;
  std::vector<std::uint64_t> cancelled;
  // Results to hand over at the next poll, in this order; a test may add one for an id that was
  // already cancelled.
  std::vector<std::pair<std::uint64_t, HttpResult>> toEnd;
  int polls = 0;
};
struct FakeTransport : HttpTransport {
  explicit FakeTransport(std::shared_ptr<Script> s) : script(std::move(s)) {}
  void start(std::uint64_t id, const std::string& url, HttpBody) override {
    script->started.emplace_back(id, url);
  }
  void cancel(std::uint64_t id) override { script->cancelled.push_back(id); }
  void poll(double, std::vector<std::pair<std::uint64_t, HttpResult>>& ended) override {
    ++script->polls;
    // Results are moved out and the list is cleared, so each is delivered once even if poll is
    // called again.
    for (auto& e : script->toEnd) ended.push_back(std::move(e));
    script->toEnd.clear();
  }
  // Shared with the test, because Http owns the transport while the test still has to read and
  // fill the script.
  std::shared_ptr<Script> script;
};

// Must run before the first get of a test, so that its requests go to the script.
std::shared_ptr<Script> fake(World& w) {
  auto script = std::make_shared<Script>();
  w.system<Http>().setTransport(std::make_unique<FakeTransport>(script));
  return script;
}

// Polls until the request has ended (20 s at most), as frames would.
void finish(Http& http, const HttpRequest& request) {
  // The steady clock is not moved by changes to the system time, so the limit holds. Running out
  // of time is not reported here: callers find out from done() or the result.
  const auto begun = std::chrono::steady_clock::now();
  while (!request.done() && std::chrono::steady_clock::now() - begun < std::chrono::seconds(20)) http.poll();
}

}  // namespace

TEST(Http, AnAddressThatIsNotHttpOrHttpsEndsAtOnceAndIsSentNowhere) {
  struct Case {
    const char* url;
    HttpFailure failure;
  };
  // The scheme is judged first: anything but http or https, the empty string included, is
  // refusedScheme. An http or https address with no host, a space or a byte beyond ASCII is
  // badAddress.
  const Case cases[] = {
      {"file:///etc/passwd", HttpFailure::refusedScheme},
      {"javascript:alert(1)", HttpFailure::refusedScheme},
      {"ftp://example.org/x", HttpFailure::refusedScheme},
      {"", HttpFailure::refusedScheme},
      {"http://", HttpFailure::badAddress},
      {"https://a b/", HttpFailure::badAddress},
      {"http://caf\xC3\xA9.example/", HttpFailure::badAddress},
  };
  World w;
  auto script = fake(w);
  for (const Case& c : cases) {
    HttpRequest r = w.system<Http>().get(c.url, HttpBody::text);
    EXPECT_TRUE(r.done()) << c.url;
    EXPECT_EQ(r.result().failure, c.failure) << c.url;
    EXPECT_FALSE(r.result().error.empty()) << c.url;
  }
  // One script serves the whole table, so these two checks cover every row: nothing was started
  // and nothing counted as sent.
  EXPECT_TRUE(script->started.empty());
  EXPECT_EQ(w.system<Http>().sent(), 0u);
}

TEST(Http, EachRequestGetsItsOwnResultAndADroppedOneIsCancelled) {
  World w;
  auto script = fake(w);
  Http& http = w.system<Http>();
  HttpRequest a = http.get("http://one.example/a", HttpBody::text);
  HttpRequest b = http.get("https://two.example/b", HttpBody::picture);
  // Held in an optional so that the test can destroy this one handle while the others live on.
  std::optional<HttpRequest> c = http.get("http://three.example/c", HttpBody::text);
  ASSERT_EQ(script->started.size(), 3u);
  EXPECT_EQ(http.sent(), 3u);
  EXPECT_FALSE(a.done());
  EXPECT_TRUE(a.result().body.empty()) << "no result before the end";

  // Destroying the handle is what cancels: the transport is told the third id, and pending falls
  // from 3 to 2.
  c.reset();
  EXPECT_EQ(script->cancelled, std::vector<std::uint64_t>{script->started[2].first});
  EXPECT_EQ(http.pending(), 2u);

  // The second request ends before the first, so results must be matched by id and not by order.
  script->toEnd.push_back({script->started[1].first, {HttpFailure::none, 200, "picture bytes", ""}});
  // A result that arrives after its request was cancelled has no handle to go to and must be
  // dropped without harm to the others.
  script->toEnd.push_back({script->started[2].first, {HttpFailure::none, 200, "for nobody", ""}});
  http.poll();
  EXPECT_FALSE(a.done());
  ASSERT_TRUE(b.done());
  EXPECT_EQ(b.result().body, "picture bytes");
  script->toEnd.push_back({script->started[0].first, {HttpFailure::status, 404, "", "status 404"}});
  http.poll();
  ASSERT_TRUE(a.done());
  EXPECT_EQ(a.result().status, 404);
  EXPECT_EQ(http.pending(), 0u);

  // The count is taken after both live requests have ended, so one more poll must leave it as it
  // is.
  const int polls = script->polls;
  http.poll();
  EXPECT_EQ(script->polls, polls) << "with nothing pending a poll does not reach the transport";
}

TEST(Http, ARequestMayOutliveItsWorld) {
  HttpRequest kept;
  {
    World w;
    fake(w);
    kept = w.system<Http>().get("http://example.org/", HttpBody::text);
  }
  // The World went away before any result came, so the request stays unfinished rather than being
  // given a failure.
  EXPECT_FALSE(kept.done());
  kept = {};  // its Http has gone: nothing to cancel, nothing touched
  // An empty handle counts as done, so a loop waiting on one ends at once.
  EXPECT_TRUE(kept.done());
}

// Looks for the library's name in Linux's list of the process's memory mappings, which gives the
// path of each mapped file. If the list cannot be opened, the loop does not run and the answer is
// false.
bool libcurlMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libcurl") != std::string::npos) return true;
  return false;
}

// libcurl and its TLS libraries come with the HTTP module, which loads on the first request that
// goes out: a run that asks nothing of the network never maps them. (gtest runs each test in a
// process of its own here, so nothing before this test has fetched.)
TEST(HttpOverCurl, LoadsTheNetworkLibrariesOnlyForTheFirstRequestThatGoesOut) {
  World w;
  Http& http = w.system<Http>();
  // A refused address comes first, to show that a get which sends nothing does not load the module
  // either.
  HttpRequest refused = http.get("file:///etc/passwd", HttpBody::text);
  EXPECT_TRUE(refused.done());
  EXPECT_FALSE(libcurlMapped());
  derrick::testing::PromoServer server("good");
  http.setWaitPerPoll(0.01);
  HttpRequest r = http.get(server.url() + "/brisq-ads/api/getAdStatus?id=7", HttpBody::text);
  // Checked before any poll, so the loading must happen within get itself.
  EXPECT_TRUE(libcurlMapped());
  finish(http, r);
  EXPECT_TRUE(r.result().ok()) << r.result().error;
}

// Through libcurl to the tests' local server. The two modes that stall until the 15 s limit are
// played through the promotion's own tests (tests/menus/promo), beside these.
TEST(HttpOverCurl, KeepsToItsLimitsWhateverTheServerAnswers) {
  struct Case {
    const char* mode;
    const char* path;
    HttpBody body;
    HttpFailure failure;
    int status;
  };
  // The status is kept even when the request fails: an oversized answer still reports 200, and a
  // refused or endless redirect reports the 302 that led to it. The "endless" server is asked for
  // both body kinds, since each must have a limit.
  const Case cases[] = {
      {"good", "/brisq-ads/api/getAdStatus?id=7", HttpBody::text, HttpFailure::none, 200},
      {"good", "/brisq-ads/api/getAdImg?id=7", HttpBody::picture, HttpFailure::none, 200},
      {"good", "/nothing/here", HttpBody::text, HttpFailure::status, 404},
      {"server-error", "/brisq-ads/api/getAdPs?id=7", HttpBody::text, HttpFailure::status, 500},
      {"endless", "/brisq-ads/api/getAdStatus?id=7", HttpBody::text, HttpFailure::tooLarge, 200},
      {"endless", "/brisq-ads/api/getAdImg?id=7", HttpBody::picture, HttpFailure::tooLarge, 200},
      {"long-status", "/brisq-ads/api/getAdStatus?id=7", HttpBody::text, HttpFailure::tooLarge, 200},
      {"redirect-loop", "/brisq-ads/api/getAdPs?id=7", HttpBody::text, HttpFailure::tooManyRedirects, 302},
      {"redirect-file", "/brisq-ads/api/getAdPs?id=7", HttpBody::text, HttpFailure::refusedScheme, 302},
  };
  std::map<std::string, std::unique_ptr<derrick::testing::PromoServer>> servers;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.path);
    // The first lookup of a mode inserts an empty pointer, which the next line fills; later rows
    // with that mode reuse the server. The nine rows thus start six servers, while each row gets a
    // fresh World.
    auto& server = servers[c.mode];
    if (!server) server = std::make_unique<derrick::testing::PromoServer>(c.mode);
    World w;
    Http& http = w.system<Http>();
    http.setWaitPerPoll(0.01);
    HttpRequest r = http.get(server->url() + c.path, c.body);
    finish(http, r);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.result().failure, c.failure) << r.result().error;
    EXPECT_EQ(r.result().status, c.status);
    // A failed request gives no body at all, not even the part of an oversized answer that had
    // already arrived.
    if (c.failure == HttpFailure::none) EXPECT_FALSE(r.result().body.empty());
    else EXPECT_TRUE(r.result().body.empty());
  }
}

TEST(HttpOverCurl, SendsNoCookieNoStoredCredentialsAndOneFixedUserAgent) {
  // A .netrc for the loopback in a fresh home: it must be ignored.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("derrick_http_home_" + std::to_string(::getpid()));
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  std::filesystem::create_directories(home);
  std::ofstream(home / ".netrc") << "machine 127.0.0.1 login child password secret\n";
  std::filesystem::permissions(home / ".netrc",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const char* oldHome = std::getenv("HOME");
  // Copied because the pointer from getenv may no longer be valid after setenv. The pointer itself
  // is then used just to tell whether HOME was set at all.
  const std::string keptHome = oldHome ? oldHome : "";
  ::setenv("HOME", home.c_str(), 1);

  derrick::testing::PromoServer server("good");
  World w;
  Http& http = w.system<Http>();
  HttpRequest r = http.get(server.url() + "/echo?step=1", HttpBody::text);  // sets a cookie, redirects
  finish(http, r);
  // HOME is put back before the first ASSERT, which would return from the test and leave the
  // changed value behind.
  if (oldHome) ::setenv("HOME", keptHome.c_str(), 1);
  else ::unsetenv("HOME");
  std::filesystem::remove_all(home);

  ASSERT_TRUE(r.result().ok()) << r.result().error;
  // The answer's body lists the headers of the request that followed the redirect, so a cookie set
  // in the first step would show up here.
  const std::string& headers = r.result().body;
  EXPECT_NE(headers.find("User-Agent: promo-fetch/1\n"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("Cookie"), std::string::npos) << headers;
  // Credentials taken from the .netrc above would be sent in this header.
  EXPECT_EQ(headers.find("Authorization"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("Accept-Encoding"), std::string::npos) << headers;
  EXPECT_EQ(server.stop(), 2);
}
