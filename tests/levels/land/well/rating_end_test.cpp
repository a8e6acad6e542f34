// The well level's end with the stored preferences as a real file: whatever the file holds or
// however it fails, the level ends with the rating prompt or "next" and leads on to scene 7, a
// child's "rated" is never lost, and the prompt's answers are there on the next launch.

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/game_manager.h"
#include "frame/rating_rule.h"
#include "platform/services/app_services.h"
#include "platform/services/preferences.h"
#include "tests/levels/land/well/well_play.h"

using namespace derrick;
using derrick::testing::WellPlay;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "derrick-well-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The file as JSON; null when it is not there or does not parse.
nlohmann::json stored(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  std::stringstream s;
  s << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(s.str(), nullptr, false);
  return doc.is_discarded() ? nlohmann::json() : doc;
}

enum class Answer { none, yes, no };

// One launch of the level on that preferences file: played to its end, the prompt answered if it
// shows, "next" tapped. Returns whether the prompt showed.
struct Launch {
  WellPlay p;
  explicit Launch(const fs::path& file, bool online = true) {
    p.world.system<Preferences>().useFile(file);  // as the app does before the first scene
    p.world.system<AppServices>().setOffline(!online);
    p.playToTheEnd();
  }
  bool prompted() { return p.tryFind("rateUsBox") != nullptr; }  // found only while active
  // The level leads on: through the prompt if it shows, then "next", which asks for scene 7.
  void leave(Answer answer) {
    if (prompted()) {
      p.run(0.8);
      EXPECT_NEAR(p.get("next").localScale().x, 1, 1e-3f) << "next is there";
      EXPECT_FALSE(p.tappable("next")) << "but waits for the prompt's answer";
      if (answer != Answer::none) {
        ASSERT_TRUE(p.waitTappable(answer == Answer::yes ? "yes" : "no"));
        p.tap(answer == Answer::yes ? "yes" : "no");
        EXPECT_EQ(p.tryFind("rateUsBox"), nullptr) << "the prompt put away";
      }
    }
    ASSERT_TRUE(p.waitTappable("next")) << "never a stuck scene";
    p.tap("next");
    EXPECT_EQ(p.world.sceneIndex(), buildIndex(SceneIndex::traffic));
  }
  int rated() { return p.world.system<Preferences>().getInt(kRatedKey); }
  int count() { return p.world.system<Preferences>().getInt(kRateUsCheckKey); }
};

}  // namespace

TEST(s5, WhateverThePreferencesFileHoldsTheLevelEndsWithThePromptOrNextAndRatedIsNeverLost) {
  struct Case {
    const char* what;
    std::optional<std::string> text;                                           // none: no file at all
    std::function<fs::path(const fs::path& dir, const fs::path& file)> place;  // where the game keeps it
    bool prompt;
    int countAfter;
    int ratedBefore;
    Answer answer;
  };
  auto asIs = [](const fs::path&, const fs::path& file) { return file; };
  // The file read-only: the new file takes its place beside it, as every write does.
  auto readOnly = [](const fs::path&, const fs::path& file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return file;
  };
  // Under a plain file: no folder there, so nothing can be read or written, whoever runs the test.
  auto nowhere = [](const fs::path& dir, const fs::path&) {
    std::ofstream(dir / "plain") << "x";
    return dir / "plain" / "prefs.json";
  };
  const Case cases[] = {
      {"missing", std::nullopt, asIs, true, 1, 0, Answer::yes},
      {"empty", "", asIs, true, 1, 0, Answer::yes},
      {"a foreign key", R"({"language": 3, "rateUsCheck": 1})", asIs, false, 2, 0, Answer::none},
      {"a foreign key that is no integer, and rated", R"({"rated": 1, "theme": "dark"})", asIs, false, 0, 1,
       Answer::none},
      {"read-only", R"({"rateUsCheck": 4})", readOnly, true, 5, 0, Answer::no},
      {"nowhere to be written", std::nullopt, nowhere, true, 1, 0, Answer::yes},
      {"rated, at the top of the count", R"({"rated": 1, "rateUsCheck": 2147483647})", asIs, false,
       INT_MAX - 1, 1, Answer::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    if (c.text) std::ofstream(file) << *c.text;
    const fs::path used = c.place(dir.path, file);

    Launch launch(used);
    EXPECT_EQ(launch.prompted(), c.prompt);
    EXPECT_EQ(launch.count(), c.countAfter);
    launch.leave(c.answer);
    const int ratedAfter = c.ratedBefore != 0 || c.answer == Answer::yes ? 1 : 0;
    EXPECT_EQ(launch.rated(), ratedAfter) << "for the rest of the run";
    const nlohmann::json onDisk = stored(used);
    if (!onDisk.is_null()) {
      EXPECT_EQ(onDisk.value(kRatedKey, 0), ratedAfter) << onDisk.dump();
      EXPECT_EQ(onDisk.value(kRateUsCheckKey, 0), c.countAfter) << onDisk.dump();
    }
  }
}

// A stored INT_MAX unrated: read as INT_MAX - 1 (even, so no engine sound at the start), where
// the count stays, so "next" comes at once and the file reads back as it was written.
TEST(s5, AStoredIntMaxIsReadAsTheTopOfTheCountAndStaysThere) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  std::ofstream(file) << R"({"rateUsCheck": 2147483647})";
  for (int launchNumber = 1; launchNumber <= 2; ++launchNumber) {
    SCOPED_TRACE(launchNumber);
    Launch launch(file);
    EXPECT_EQ(GameManager::Instance().currentaddnumber, INT_MAX - 1);
    EXPECT_EQ(launch.p.sounds("cranesound"), 1) << "only as it drives away";
    EXPECT_FALSE(launch.prompted());
    launch.leave(Answer::none);
    EXPECT_EQ(stored(file).value(kRateUsCheckKey, 0), INT_MAX - 1);
    EXPECT_EQ(launch.p.countOf("warn"), launchNumber == 1 ? 1 : 0)
        << "only the first launch finds it out of range";
  }
}

TEST(s5, OfflineTheCountStillAdvancesAndNextIsOfferedAtOnce) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  {
    Launch offline(file, false);
    EXPECT_FALSE(offline.prompted());
    EXPECT_EQ(offline.p.logs("Error. Check internet connection!"), 1);
    EXPECT_EQ(offline.p.logs("Network is ok!"), 0);
    EXPECT_EQ(offline.count(), 1);
    offline.leave(Answer::none);
  }
  Launch online(file);
  EXPECT_EQ(online.count(), 2);
  EXPECT_FALSE(online.prompted()) << "the count fell on an even number";
  online.leave(Answer::none);
}

TEST(s5, ThePromptsAnswersAreStoredAndSurviveANewLaunch) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  {
    Launch first(file);  // a fresh installation
    ASSERT_TRUE(first.prompted());
    first.leave(Answer::no);
  }
  EXPECT_EQ(stored(file), (nlohmann::json{{kRateUsCheckKey, 1}}));
  {
    Launch second(file);
    EXPECT_FALSE(second.prompted());
    second.leave(Answer::none);
  }
  {
    Launch third(file);
    ASSERT_TRUE(third.prompted());
    third.leave(Answer::yes);
  }
  EXPECT_EQ(stored(file), (nlohmann::json{{kRateUsCheckKey, 3}, {kRatedKey, 1}}));
  Launch fourth(file);
  EXPECT_FALSE(fourth.prompted());
  EXPECT_TRUE(fourth.p.tapOn("next")) << "at once, as it grows in";
  EXPECT_EQ(fourth.p.countOf("prefs"), 0) << "rated: nothing is counted any more";
  fourth.leave(Answer::none);
  EXPECT_EQ(stored(file), (nlohmann::json{{kRateUsCheckKey, 3}, {kRatedKey, 1}}));
}
