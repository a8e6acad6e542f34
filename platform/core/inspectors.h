#pragma once
// What `inspect NAME` shows of something that is not a scene object (the game state, say). The
// game registers it where it defines the thing; the script player looks it up by name.
//
//   const InspectorRegistration inspectGameManager{"GameManager", [] { return nlohmann::json{...}; }};

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace derrick {

using Inspector = nlohmann::json (*)();

struct InspectorRegistration {
  InspectorRegistration(const char* name, Inspector inspect);
};

// The inspector registered under that name; nullptr when there is none.
[[nodiscard]] Inspector findInspector(std::string_view name);

}  // namespace derrick
