/*
 * Checks how the menu's promotion fetcher asks a server for a picture, a link and a status, and
 * what it stores in GameManager. No test touches a network: each replaces the transport of Http
 * with one that refuses, answers from a map or stays silent. The transport, server address and
 * offline flag are set after the scene is loaded but before its first frame, and the requests go
 * out once frames run. An answer that fails leaves the stored value alone and is only logged.
 */
#include "menus/promo/load_image.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/app_services.h"
#include "platform/services/http.h"
#include "tests/menus/promo/promo_fixture.h"

using namespace derrick;
using namespace derrick::testing;

namespace {

constexpr const char* kServer = "https://promo.example";

// A transport that fails the test at the first request: for runs that must send none.
struct NoNetwork : HttpTransport {
  void start(std::uint64_t, const std::string& url, HttpBody) override {
    ADD_FAILURE() << "a request was attempted: " << url;
  }
  void cancel(std::uint64_t) override {}
  void poll(double, std::vector<std::pair<std::uint64_t, HttpResult>>&) override {}
};

// A server in memory: each address gets its answer in the next poll.
struct Answers : HttpTransport {
  explicit Answers(std::map<std::string, HttpResult> a, std::vector<std::string>* asked)
      : answers(std::move(a)), asked(asked) {}
  void start(std::uint64_t id, const std::string& url, HttpBody body) override {
    asked->push_back(url + (body == HttpBody::picture ? " (picture)" : " (text)"));
    started.emplace_back(id, url);
  }
  void cancel(std::uint64_t) override {}
  // Ends each request started since the last poll, then forgets them, so that none is answered
  // twice. An address without an entry gets a 404, which lets a test list only the answers it
  // cares about.
  void poll(double, std::vector<std::pair<std::uint64_t, HttpResult>>& ended) override {
    for (auto& [id, url] : started) {
      auto it = answers.find(url);
      ended.emplace_back(id, it != answers.end() ? it->second
                                                 : HttpResult{HttpFailure::status, 404, "",
                                                              "http: the server answered with status 404"});
    }
    started.clear();
  }
  std::map<std::string, HttpResult> answers;
  std::vector<std::string>* asked;
  std::vector<std::pair<std::uint64_t, std::string>> started;
};

std::string pngOf(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  // The PNG is written to memory, and 1 MiB is the limit: a picture that needs more would not be
  // written whole.
  std::vector<char> buffer(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 keeps the stream open after saving. Its position is then the length of the PNG, so it
  // has to be read before the stream is closed.
  IMG_SavePNG_RW(s, rw, 0);
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

HttpResult ok(std::string body) { return {HttpFailure::none, 200, std::move(body), ""}; }

std::string at(std::string_view path) { return kServer + std::string(path); }

}  // namespace

TEST(LoadImage, WithoutAPromotionServerNoRequestIsEverAttempted) {
  // Declared before the stage, so it is destroyed after it, when the scene can no longer write to
  // the shared state.
  const PromotionCleared cleared;
  ScenePlay stage(SceneIndex::mainMenu);
  stage.world.system<Http>().setTransport(std::make_unique<NoNetwork>());
  ASSERT_EQ(stage.world.system<AppServices>().promotionServer(), "");
  stage.run(5);
  stage.tap("privacyOk");
  stage.run(1);
  // NoNetwork is still in place, so a request by this second fetcher would fail the test as well.
  stage.load(SceneIndex::mainMenu);  // a second visit starts a new fetcher
  stage.run(2);
  EXPECT_EQ(stage.world.system<Http>().sent(), 0u);
  EXPECT_EQ(logsStartingWith(stage, "promotion "), 0);
  EXPECT_FALSE(GameManager::Instance().boolyesno || GameManager::Instance().link ||
               GameManager::Instance().texture);
}

TEST(LoadImage, OfflineItAsksNothingEither) {
  const PromotionCleared cleared;
  ScenePlay stage(SceneIndex::mainMenu);
  stage.world.system<Http>().setTransport(std::make_unique<NoNetwork>());
  stage.world.system<AppServices>().setPromotionServer(kServer);
  // The server is set here, so being offline is the only reason left for sending nothing.
  stage.world.system<AppServices>().setOffline(true);
  stage.run(3);
  EXPECT_EQ(stage.world.system<Http>().sent(), 0u);
  EXPECT_EQ(logsStartingWith(stage, "promotion "), 0);
}

TEST(LoadImage, StoresEachAnswerThatArrivesAndLeavesTheOthersAsTheyWere) {
  const PromotionCleared cleared;
  GameManager::Instance().boolyesno = "from before";
  std::vector<std::string> asked;
  ScenePlay stage(SceneIndex::mainMenu);
  stage.world.system<Http>().setTransport(std::make_unique<Answers>(
      std::map<std::string, HttpResult>{
          {at(kPromoPicturePath), ok(pngOf(30, 20))},
          {at(kPromoLinkPath), ok(kOtherApp)},
          {at(kPromoStatusPath),
           {HttpFailure::status, 500, "", "http: the server answered with status 500"}}},
      &asked));
  stage.world.system<AppServices>().setPromotionServer(kServer);
  stage.run(0.5);

  // The order counts too: picture, link, status. Only the first is asked for as a picture, the
  // others as text.
  EXPECT_EQ(asked,
            (std::vector<std::string>{at(kPromoPicturePath) + " (picture)", at(kPromoLinkPath) + " (text)",
                                      at(kPromoStatusPath) + " (text)"}));
  const GameManager& g = GameManager::Instance();
  ASSERT_TRUE(g.texture);
  EXPECT_EQ(g.texture->width, 30);
  EXPECT_EQ(g.texture->height, 20);
  EXPECT_EQ(g.link, kOtherApp);
  // The old value was put there before the scene was built, so it also shows that starting a
  // fetcher does not clear it.
  EXPECT_EQ(g.boolyesno, "from before") << "a failed status request changes nothing";
  EXPECT_TRUE(loggedWith(stage, "promotion status: http: the server answered with status 500"));
  EXPECT_TRUE(loggedWith(stage, std::string("promotion link: ") + kOtherApp));
  EXPECT_EQ(stage.world.find("promotion").get<LoadImage>().WebUrl, at(kPromoPicturePath));
}

TEST(LoadImage, OnlyADecodedPictureReachesTheGameStateNeverThePlaceholder) {
  const PromotionCleared cleared;
  // Three ways to get no usable picture: no answer at all, an answer of status 200 that does not
  // decode, and a real PNG 1 pixel wide and 3000 high, which is turned down too.
  for (const HttpResult& answer : {HttpResult{HttpFailure::timeout, 0, "", "http: timed out"},
                                   ok("not a picture at all"), ok(pngOf(1, 3000))}) {
    forgetPromotion();
    // Two by two pixels of four bytes each make the 16 bytes. The width of 2 tells this picture
    // from the 1 pixel wide one in the answers.
    GameManager::Instance().texture = Picture{2, 2, std::vector<std::uint8_t>(16, 9)};
    std::vector<std::string> asked;
    ScenePlay stage(SceneIndex::mainMenu);
    stage.world.system<Http>().setTransport(std::make_unique<Answers>(
        std::map<std::string, HttpResult>{{at(kPromoPicturePath), answer}}, &asked));
    stage.world.system<AppServices>().setPromotionServer(kServer);
    stage.run(0.5);
    ASSERT_TRUE(GameManager::Instance().texture);
    EXPECT_EQ(GameManager::Instance().texture->width, 2) << "the picture from before stays: " << answer.error;
    // Just one line for the picture in each round. The link and status requests get a 404 here,
    // but their lines begin differently.
    EXPECT_EQ(logsStartingWith(stage, "promotion picture: "), 1);
  }
}

TEST(LoadImage, TextFromTheServerGoesIntoTheLogBoundedAndEscaped) {
  const PromotionCleared cleared;
  struct Case {
    std::string text, logged;
  };
  const Case cases[] = {
      {"true", "true"},
      {"true\n", "true\\n"},
      {"a\tb\r\\c", "a\\tb\\r\\\\c"},
      {std::string("\x1B[31mred\xFF\0z", 11), "\\x1B[31mred\\xFF\\x00z"},
      {std::string(400, 'x'), std::string(160, 'x') + "..."},
  };
  // Line breaks and tabs become their usual escapes, a backslash is doubled, and other control or
  // non-ASCII bytes appear as \x with two hex digits. The fourth case gives its length of 11
  // because a zero byte stands inside it. Of 400 characters, 160 are shown, followed by three
  // dots.
  for (const Case& c : cases) EXPECT_EQ(shownInLog(c.text), c.logged);

  std::vector<std::string> asked;
  ScenePlay stage(SceneIndex::mainMenu);
  // The byte C3 opens a two-byte UTF-8 character, but 28 cannot continue it. So C3 is escaped in
  // the log while 28 stays the plain bracket it is. The 3000 marks at the end make the text too
  // long to be logged whole.
  const std::string nasty = "\xC3\x28 not UTF-8, and a bell \x07" + std::string(3000, '!');
  stage.world.system<Http>().setTransport(
      std::make_unique<Answers>(std::map<std::string, HttpResult>{{at(kPromoLinkPath), ok(nasty)}}, &asked));
  stage.world.system<AppServices>().setPromotionServer(kServer);
  stage.run(0.5);
  EXPECT_EQ(GameManager::Instance().link, nasty) << "stored as it came; only the log is cleaned";
  EXPECT_TRUE(loggedWith(stage, "promotion link: \\xC3( not UTF-8, and a bell \\x07!!!"));
  // By default dump throws on a string that is not valid UTF-8, so one raw byte in an event would
  // show up here.
  for (const auto& e : stage.events())
    EXPECT_NO_THROW((void)nlohmann::json(e.fields).dump()) << "the trace stays JSON";
}

TEST(LoadImage, LeavingTheMenuCancelsWhatIsStillOnItsWay) {
  const PromotionCleared cleared;
  // Takes requests and never ends them, so that all three are still pending when the scene
  // changes. It counts into the test's own variable, which is declared before the stage and so
  // outlives the transport.
  struct Stalled : HttpTransport {
    explicit Stalled(int* cancelled) : cancelled(cancelled) {}
    void start(std::uint64_t, const std::string&, HttpBody) override {}
    void cancel(std::uint64_t) override { ++*cancelled; }
    void poll(double, std::vector<std::pair<std::uint64_t, HttpResult>>&) override {}
    int* cancelled;
  };
  int cancelled = 0;
  ScenePlay stage(SceneIndex::mainMenu);
  stage.world.system<Http>().setTransport(std::make_unique<Stalled>(&cancelled));
  stage.world.system<AppServices>().setPromotionServer(kServer);
  stage.run(1);
  EXPECT_EQ(stage.world.system<Http>().pending(), 3u);
  stage.load(1);
  EXPECT_EQ(stage.world.system<Http>().pending(), 0u);
  EXPECT_EQ(cancelled, 3);
  // Gives a late answer or a log line time to appear after the fetcher has gone.
  stage.run(1);
  EXPECT_EQ(logsStartingWith(stage, "promotion "), 0) << "nothing answers for a fetcher that has gone";
}
