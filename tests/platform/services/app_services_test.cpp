/*
 * Checks which addresses the game agrees to open, which promotion servers it takes, and how the
 * command line's options reach the services. Tests that need a service build a World of their own
 * and ask it for the service by type, so no service state passes from one test to the next. Where
 * the trace matters, a Recorder is set as the sink before the calls to be observed and is detached
 * at the end, because it is declared after the World and so destroyed before it.
 */
#include "platform/services/app_services.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/services/services.h"

using namespace derrick;

namespace {

// Joins the event's name and its fields into one string, so a test can compare whole events.
// nlohmann::json dumps object keys in alphabetical order, which keeps the text the same whatever
// order the fields were set in.
struct Recorder : TraceSink {
  std::vector<std::string> events;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    events.push_back(std::string(ev) + " " + fields.dump());
  }
};

}  // namespace

TEST(AppServices, OnlyWebAndStoreAddressesInPlainAsciiAreAccepted) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://play.example/store?id=x", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a#b", true},
      {"market://details?id=com.other.game", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"http://a b", false},
      {"https://a\tb", false},
      {"https://a\nb", false},
      {"https://caf\xC3\xA9.example", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"http:example.org", false},
      {"market://", false},
      {"intent://x#Intent;end", false},
      {"", false},
      {"https://example.org/" + std::string(kMaxAddressLength, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    World w;
    w.setStrict(true);  // a refused address is a warning, never a failed run
    Recorder r;
    w.setTraceSink(&r);
    EXPECT_EQ(w.system<AppServices>().openUrl(c.url), c.accepted);
    // Either outcome leaves exactly one event: "url" with the address as given, or a warning. The
    // ASSERT keeps the indexing below within the vector.
    ASSERT_EQ(r.events.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this rfind is a
    // starts-with test.
    if (c.accepted) EXPECT_EQ(r.events[0], "url " + nlohmann::json({{"url", c.url}}).dump());
    else EXPECT_EQ(r.events[0].rfind("warn ", 0), 0u) << r.events[0];
    w.setTraceSink(nullptr);
  }
}

TEST(AppServices, QuitReachabilityAndTheOwnStorePage) {
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& app = w.system<AppServices>();
  EXPECT_TRUE(app.internetReachable());
  app.setOffline(true);
  EXPECT_FALSE(app.internetReachable());
  EXPECT_EQ(app.applicationIdentifier(), "com.seed.derrick");
  EXPECT_EQ(app.storePage(), std::string(kStorePagePrefix) + "com.seed.derrick");
  // An empty reason means the address is accepted.
  EXPECT_TRUE(whyAddressRefused(app.storePage()).empty()) << "the game can open its own page";
  app.quit();
  EXPECT_TRUE(w.quitRequested());
  // The whole list is compared, so the reads and the offline switch above must leave no event. A
  // quit has no fields, hence "{}".
  EXPECT_EQ(r.events, std::vector<std::string>{"quit {}"});
  w.setTraceSink(nullptr);
}

TEST(Services, SetUpFollowsTheCommandLine) {
  World w;
  std::filesystem::path file = std::filesystem::temp_directory_path() / "derrick-services-setup.json";
  // A file left by an earlier run would otherwise be read during set-up.
  std::filesystem::remove(file);
  setUpServices(w, {.prefsFile = file, .offline = true, .hostShellFails = true});
  EXPECT_EQ(w.system<Preferences>().file(), file);
  EXPECT_FALSE(w.system<AppServices>().internetReachable());
  EXPECT_FALSE(w.system<HostShell>().call("ShowWin"));
}

TEST(AppServices, APromotionServerIsASchemeAndAHostAndNothingMore) {
  struct Case {
    const char* server;
    bool accepted;
  };
  // A single trailing '/' is allowed, but a path, query, fragment or user name is not. A ':' after
  // the host must be followed by a port in digits, and an IPv6 host needs its closing bracket.
  const Case cases[] = {
      {"https://promo.example", true},
      {"http://127.0.0.1:8080", true},
      {"HTTPS://Promo.Example/", true},
      {"http://[::1]:9000", true},
      {"http://[::1]", true},
      {"https://promo.example/api", false},
      {"https://promo.example?id=7", false},
      {"https://promo.example#x", false},
      {"https://kid:pw@promo.example", false},
      {"https://promo.example:", false},
      {"https://promo.example:80a", false},
      {"https://promo.example:123456", false},
      {"http://[::1", false},
      {"ftp://promo.example", false},
      {"market://details?id=x", false},
      {"promo.example", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(whyServerRefused(c.server).empty(), c.accepted) << c.server;
}

TEST(Services, SetUpTakesAGoodPromotionServerAndWarnsOfABadOne) {
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "derrick-services-promo.json";
  World w;
  setUpServices(w, {.prefsFile = prefs, .promotionServer = "https://promo.example/"});
  EXPECT_EQ(w.system<AppServices>().promotionServer(), "https://promo.example") << "without the trailing '/'";

  World other;
  Recorder r;
  // The sink goes in before setUpServices, since the warning is raised during set-up.
  other.setTraceSink(&r);
  setUpServices(other, {.prefsFile = prefs, .promotionServer = "javascript:alert(1)"});
  EXPECT_EQ(other.system<AppServices>().promotionServer(), "");
  ASSERT_FALSE(r.events.empty());
  // The refusal must be the last event that set-up leaves; the server stays empty and set-up still
  // completes.
  EXPECT_NE(r.events.back().find("promotion: not using the server"), std::string::npos) << r.events.back();
  other.setTraceSink(nullptr);
}
