#include "frame/rating_rule.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/game_manager.h"
#include "platform/services/app_services.h"
#include "platform/services/preferences.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

// The end of land level 5, over and over: the prompt box and "next" as the level holds them, the
// stored counter loaded into the game state as the level's start does.
struct LogLines : TraceSink {
  std::vector<std::string> lines;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    if (ev == "log") lines.push_back(fields["text"].get<std::string>());
  }
  [[nodiscard]] long count(std::string_view text) const {
    return std::count(lines.begin(), lines.end(), text);
  }
};

struct RatingRuleTest : ::testing::Test {
  World w;
  LogLines log;
  SceneObject& box = w.create("rateUsBox");
  SceneObject& next = w.create("next");
  RatingRuleTest() {
    w.setStrict(true);
    w.setTraceSink(&log);
    box.setActive(false);
    next.add<Button>().tapEnabled = false;
    GameManager::Instance().currentaddnumber = prefs().getInt(kRateUsCheckKey);
  }
  Preferences& prefs() { return w.system<Preferences>(); }
  RatingOutcome complete(bool online = true) {
    w.system<AppServices>().setOffline(!online);
    box.setActive(false);
    next.get<Button>().tapEnabled = false;
    return ratingRule(w, box, next);
  }
  bool nextOn() { return next.activeSelf() && next.get<Button>().tapEnabled; }
};

}  // namespace

TEST_F(RatingRuleTest, TheFirstCompletionOnlineCountsOneAndShowsThePromptWithNextOff) {
  EXPECT_EQ(complete(), RatingOutcome::PromptShown);
  EXPECT_EQ(prefs().getInt(kRateUsCheckKey), 1);
  EXPECT_TRUE(box.activeSelf());
  EXPECT_FALSE(next.get<Button>().tapEnabled);
  EXPECT_EQ(log.count("1"), 1);
  EXPECT_EQ(log.count("Network is ok!"), 1);
}

TEST_F(RatingRuleTest, ThePromptComesOnOddCompletionsAndNextAtOnceOnEvenOnes) {
  const RatingOutcome expected[] = {RatingOutcome::PromptShown, RatingOutcome::NextOffered,
                                    RatingOutcome::PromptShown, RatingOutcome::NextOffered,
                                    RatingOutcome::PromptShown};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(complete(), expected[i]);
    EXPECT_EQ(prefs().getInt(kRateUsCheckKey), i + 1);
    EXPECT_EQ(box.activeSelf(), i % 2 == 0);
    EXPECT_EQ(nextOn(), i % 2 != 0);
  }
}

TEST_F(RatingRuleTest, OfflineCountsButOffersNextSoTheNextOnlineCompletionMayFallOnAnEvenCount) {
  next.setActive(false);
  EXPECT_EQ(complete(false), RatingOutcome::Offline);
  EXPECT_EQ(prefs().getInt(kRateUsCheckKey), 1);
  EXPECT_FALSE(box.activeSelf());
  EXPECT_TRUE(nextOn()) << "shown and on";
  EXPECT_EQ(log.count("Error. Check internet connection!"), 1);
  EXPECT_EQ(log.count("Network is ok!"), 0);

  EXPECT_EQ(complete(true), RatingOutcome::NextOffered) << "count 2: no prompt";
  EXPECT_FALSE(box.activeSelf());
}

TEST_F(RatingRuleTest, AfterYesNoCompletionRaisesTheCounterAndNextIsOnAtOnce) {
  complete();
  prefs().setInt(kRatedKey, 1);  // what the prompt's yes stores
  for (bool online : {true, false, true}) {
    EXPECT_EQ(complete(online), RatingOutcome::AlreadyRated);
    EXPECT_TRUE(nextOn());
    EXPECT_FALSE(box.activeSelf());
  }
  EXPECT_EQ(prefs().getInt(kRateUsCheckKey), 1);
  EXPECT_EQ(GameManager::Instance().currentaddnumber, 1);
}

TEST_F(RatingRuleTest, TheCountCarriesOverFromTheStoreAcrossLaunches) {
  prefs().setInt(kRateUsCheckKey, 4);  // four completions in earlier runs
  GameManager::Instance().currentaddnumber = prefs().getInt(kRateUsCheckKey);
  EXPECT_EQ(complete(), RatingOutcome::PromptShown);
  EXPECT_EQ(prefs().getInt(kRateUsCheckKey), 5);
}

// A stored count at the top of the range (a file from elsewhere, or one written by hand): read
// at load within 0 … INT_MAX - 1, it stays at that top on every completion, here and in a second
// one of the same run, so what is written reads back as it was and no later launch finds the
// file out of range again.
TEST_F(RatingRuleTest, ACountAtTheTopOfTheRangeStaysThereAndReadsBackAsWritten) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("derrick-rating-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "prefs.json") << R"({"rateUsCheck": 2147483647})";
  prefs().useFile(folder / "prefs.json");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    GameManager::Instance().currentaddnumber = prefs().getInt(kRateUsCheckKey);  // the level's start
    EXPECT_EQ(complete(), RatingOutcome::NextOffered) << "INT_MAX - 1 is even";
    EXPECT_EQ(prefs().getInt(kRateUsCheckKey), INT_MAX - 1);
  }
  const auto kept =
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  World again;  // the next launch
  again.system<Preferences>().useFile(folder / "prefs.json");
  EXPECT_EQ(again.system<Preferences>().getInt(kRateUsCheckKey), INT_MAX - 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            kept)
      << "no new copy of a broken file";
  GameManager::Instance().currentaddnumber = 0;
  std::filesystem::remove_all(folder);
}
