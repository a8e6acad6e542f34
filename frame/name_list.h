#pragma once
// The names a controller finds at run time, for its needs() (a test checks that its scene file
// holds them all): fixed names, numbered families and the two sound families every level holds.
//
//   std::vector<std::string_view> s3::needs() {
//     static const NameList names =
//         NameList{"s3", "wrench"}.family("part", 16).family("part", 16, "a").soundFamilies();
//     return names.views();
//   }

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace derrick {

class NameList {
 public:
  NameList(std::initializer_list<std::string_view> names);
  // base + 1 .. base + count, each followed by suffix: family("part", 16, "a") is "part1a" ..
  NameList& family(std::string_view base, int count, std::string_view suffix = "");
  // "random1" .. "random8" and "voice1" .. "voice8".
  NameList& soundFamilies();
  NameList& add(std::string name);
  // Views into this list: keep the list (a function's static) for as long as they are read. A
  // temporary list has no views, since they would outlive it.
  [[nodiscard]] std::vector<std::string_view> views() const&;
  std::vector<std::string_view> views() const&& = delete;

 private:
  std::vector<std::string> names_;
};

}  // namespace derrick
