#include "platform/core/parse_number.h"

#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

using namespace derrick;

// The browser build parses floats by hand; here both readers meet the same texts and must agree
// with std::from_chars on the value, on where they stop and on what they refuse.
TEST(ParseFloat, TheHandKeptRulesReadWhatFromCharsReadsAndStopWhereItStops) {
  const std::string_view texts[] = {
      "0",        "1",      "-2",       "12.5", "0.0166667", ".5",     "5.",    "-.25", "1e3",
      "1E-3",     "2.5e+2", "7e",       "7e+",  "3px",       "12.5px", "1,2",   "inf",  "-INF",
      "Infinity", "nan",    "nan(123)", "nan(", "1e50",      "-1e50",  "",      "-",    ".",
      "+1",       " 1",     "abc",      "0x10", "00012",     "1.5.2",  "1e-50",
  };
  for (std::string_view text : texts) {
    float expected = -7.0f, got = -7.0f;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have = parseFloatByHand(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec) << "'" << text << "'";
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << "'" << text << "'";
    if (want.ec == std::errc()) {
      if (std::isnan(expected)) EXPECT_TRUE(std::isnan(got)) << "'" << text << "'";
      else EXPECT_EQ(got, expected) << "'" << text << "'";
    }
  }
}

TEST(ParseFloat, UsesFromCharsWhereTheLibraryHasIt) {
  float value = 0;
  const std::string_view text = "0.1";
  const auto r = parseFloat(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(value, 0.1f);
}
