#include "platform/core/object_reports.h"

#include <string>
#include <utility>
#include <vector>

namespace derrick {

namespace {
// Function-local, so registrations from any translation unit find it constructed.
std::vector<std::pair<std::string, Inspector>>& inspectors() {
  static std::vector<std::pair<std::string, Inspector>> all;
  return all;
}
}  // namespace

InspectorRegistration::InspectorRegistration(const char* name, Inspector inspect) {
  inspectors().emplace_back(name, inspect);
}

Inspector findInspector(std::string_view name) {
  for (const auto& [n, inspect] : inspectors())
    if (n == name) return inspect;
  return nullptr;
}

}  // namespace derrick
