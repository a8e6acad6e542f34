#include "platform/app/script.h"

#include <gtest/gtest.h>

using namespace derrick;

namespace {

std::string errorOf(const std::string& text) {
  try {
    parseScript(text, "play.txt");
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Script, TimesAreFiniteNotNegativeAndAtMostADayAndAScenesIndexIsWhole) {
  struct Case {
    const char* line;
    const char* says;  // "" when the line is good
  };
  const Case cases[] = {
      {"wait 86400", ""},
      {"wait inf", "play.txt:1: 'inf' is not a time in seconds"},
      {"wait nan", "'nan' is not a time in seconds"},
      {"wait 1e39", "'1e39' is not a time in seconds"},
      {"wait 86401", "a time is at most a day"},
      {"wait -1", "a time cannot be negative"},
      {"hold go 1e30", "a time is at most a day"},
      {"waitfor log \"x\" timeout inf", "'inf' is not a time in seconds"},
      {"drag a by 1 inf", "'inf' is not DY, a distance"},
      {"drag a by 1 1 1e9", "a time is at most a day"},
      {"key back nan", "'nan' is not a time in seconds"},
      {"scene 1.5", "'1.5' is not a scene index (a whole number"},
      {"scene -1", "'-1' is not a scene index"},
      {"scene 1e9", "'1e9' is not a scene index"},
      {"waitfor scene 2.5", "'2.5' is not a scene index"},
      {"tap at 10 20", ""},
      {"tap at", ""},  // an object named "at"
      {"tap at 10 inf", "'inf' is not Y, a screen pixel"},
      {"monkey 2000", ""},
      {"monkey 2000 7", ""},
      {"monkey 1.5", "'1.5' is not a number of events"},
      {"monkey 10 -3", "'-3' is not a seed"},
      {"monkey 10 7 8", "unexpected '8'"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(std::string(c.line) + "\n");
    if (*c.says == 0) {
      EXPECT_EQ(error, "") << c.line;
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.line << "\n  gave: " << error;
    }
  }
}

TEST(Script, TapAtAndMonkeyKeepTheirNumbers) {
  const auto commands = parseScript("tap at 12.5 40\nmonkey 300 9\nmonkey 5\ntry tap at 1 2\n", "play.txt");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::tapAt);
  EXPECT_FLOAT_EQ(commands[0].number, 12.5f);
  EXPECT_FLOAT_EQ(commands[0].number2, 40);
  EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::monkey);
  EXPECT_FLOAT_EQ(commands[1].number, 300);
  EXPECT_EQ(commands[1].seed, 9u);
  EXPECT_FALSE(commands[2].seed.has_value()) << "without a seed the run's own decides";
  EXPECT_TRUE(commands[3].tried);
  EXPECT_EQ(commands[3].kind, ScriptCommand::Kind::tapAt);
}
