#pragma once
// What `inspect NAME` shows of something that is not a scene object (the game state, the stored
// preferences). Whoever defines the thing registers it there; the script player looks it up by
// name and hands it the world it plays.
//
//   const InspectorRegistration inspectGameManager{"GameManager", [](World&) { return nlohmann::json{...};
//   }};

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace derrick {

class World;

using Inspector = nlohmann::json (*)(World& world);

struct InspectorRegistration {
  InspectorRegistration(const char* name, Inspector inspect);
};

// The inspector registered under that name; nullptr when there is none.
[[nodiscard]] Inspector findInspector(std::string_view name);

}  // namespace derrick
