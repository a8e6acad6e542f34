// The list of names a controller finds: fixed names first, then each family in its order.

#include "frame/name_list.h"

#include <gtest/gtest.h>

using namespace derrick;

TEST(NameList, HoldsTheFixedNamesThenEachFamilyNumberedFromOneWithItsSuffix) {
  const NameList list = NameList{"s3", "wrench"}.family("part", 2).family("part", 2, "a").add("part15a (1)");
  const std::vector<std::string_view> want{"s3",     "wrench", "part1",      "part2",
                                           "part1a", "part2a", "part15a (1)"};
  EXPECT_EQ(list.views(), want);
}

TEST(NameList, TheSoundFamiliesAreEightSnapsAndEightCheers) {
  NameList list{};
  const std::vector<std::string_view> names = list.soundFamilies().views();
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names.front(), "random1");
  EXPECT_EQ(names[7], "random8");
  EXPECT_EQ(names[8], "voice1");
  EXPECT_EQ(names.back(), "voice8");
}
