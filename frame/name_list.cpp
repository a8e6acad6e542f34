/*
 * Builds a list of names through chained calls and lends it out as views, which adding another
 * name afterwards can invalidate.
 */
#include "frame/name_list.h"

namespace derrick {

NameList::NameList(std::initializer_list<std::string_view> names) : names_(names.begin(), names.end()) {}

NameList& NameList::family(std::string_view base, int count, std::string_view suffix) {
  // Numbers start at 1, and a count of zero or less adds nothing.
  for (int n = 1; n <= count; ++n)
    names_.push_back(std::string(base) + std::to_string(n) + std::string(suffix));
  return *this;
}

NameList& NameList::soundFamilies() { return family("random", 8).family("voice", 8); }

NameList& NameList::add(std::string name) {
  names_.push_back(std::move(name));
  return *this;
}

std::vector<std::string_view> NameList::views() const& { return {names_.begin(), names_.end()}; }

}  // namespace derrick
