// The promotion against a real server on the loopback, one mode per test: the main menu fetches,
// then the fixture scene asks for the banner. Whatever the server does, the menu keeps playing,
// and the banner shows only for a good answer. The two stalling modes take the 15 s total limit.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/app_services.h"
#include "platform/services/http.h"
#include "tests/menus/promo/promo_fixture.h"
#include "tests/menus/promo/promo_server.h"

using namespace derrick;
using namespace derrick::testing;

namespace {

struct Mode {
  const char* name;
  bool shown;
  bool picture;         // whether a picture reaches the game state (never the placeholder)
  const char* logged;   // a part of a line the fetcher logs
  bool stalls = false;  // the server holds every request up to the 15 s limit
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class PromoServerMode : public ::testing::TestWithParam<Mode> {};

}  // namespace

TEST_P(PromoServerMode, KeepsTheGameRunningAndShowsTheBannerOnlyForAGoodAnswer) {
  const PromotionCleared cleared;
  const Mode mode = GetParam();
  PromoServer server(mode.name);
  ScenePlay stage(SceneIndex::mainMenu);
  stage.world.system<AppServices>().setPromotionServer(server.url());
  stage.world.system<Http>().setWaitPerPoll(ScenePlay::kDt);  // as a headless run: keep pace

  // The menu plays on until the three requests have ended (each logs one line, then the fetcher
  // says so) and its title has had time to arrive; 40 s at most.
  const auto begun = std::chrono::steady_clock::now();
  while ((!loggedWith(stage, "promotion fetched") || stage.world.clock().time < 1.5) &&
         std::chrono::steady_clock::now() - begun < std::chrono::seconds(40))
    stage.step();
  EXPECT_EQ(logsStartingWith(stage, "promotion picture: "), 1);
  EXPECT_EQ(logsStartingWith(stage, "promotion link: "), 1);
  EXPECT_EQ(logsStartingWith(stage, "promotion status: "), 1);
  EXPECT_TRUE(loggedWith(stage, mode.logged)) << "no log line with '" << mode.logged << "'";
  EXPECT_TRUE(stage.called("shwChar")) << "the menu's title arrived";
  if (mode.stalls) {
    EXPECT_LT(stage.calledAt("shwChar"), firstLogAt(stage, "promotion "))
        << "while the requests were stalled";
  }
  EXPECT_EQ(stage.world.system<Http>().pending(), 0u);
  EXPECT_GE(server.stop(), 3);
  EXPECT_EQ(GameManager::Instance().texture.has_value(), mode.picture);

  showBannerScene(stage);
  stage.run(1.5);
  if (mode.shown) {
    EXPECT_FLOAT_EQ(bannerX(stage), 0);
    EXPECT_EQ(stage.world.clock().rate, 0.0f);
  } else {
    EXPECT_FLOAT_EQ(bannerX(stage), 12);
    EXPECT_EQ(stage.world.clock().rate, 1.0f);
    EXPECT_TRUE(loggedWith(stage, "inside the function"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Promotion, PromoServerMode,
    ::testing::Values(
        Mode{"good", true, true, "promotion picture: 480 x 270"},
        Mode{"status-True", false, true, "promotion status: True"},
        Mode{"status-true-newline", false, true, "promotion status: true\\n"},
        Mode{"status-false", false, true, "promotion status: false"},
        Mode{"long-status", false, true, "promotion status: http: the answer is larger than 4096 bytes"},
        Mode{"own-link", false, true,
             "promotion link: https://play.google.com/store/apps/details?id=com.seed.derrick"},
        Mode{"own-link-variant", false, true, "id=com%2Eseed.derrick"},
        Mode{"not-found", false, false, "status 404"}, Mode{"server-error", false, false, "status 500"},
        Mode{"silent", false, false, "timed out", true}, Mode{"trickle", false, false, "timed out", true},
        Mode{"endless", false, false, "larger than"}, Mode{"huge-picture", false, false, "100000 x 100000"},
        Mode{"garbage-picture", false, false, "neither a PNG nor a JPEG"},
        Mode{"redirect-loop", false, false, "more than 3 redirects"},
        Mode{"redirect-file", false, false, "refused a redirect"},
        Mode{"link-javascript", false, true, "promotion link: javascript:alert(1)"},
        Mode{"link-file", false, true, "promotion link: file:///etc/passwd"}),
    [](const ::testing::TestParamInfo<Mode>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });
