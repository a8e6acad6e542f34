/*
 * Provides the single shared game state and makes it reachable for saving and restoring in tests
 * and for reading through `inspect`.
 */
#include "frame/game_manager.h"

#include <nlohmann/json.hpp>

#include "frame/class_values.h"
#include "platform/core/object_reports.h"

namespace derrick {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
  if (!instance) instance = new GameManager();  // lives until the application ends
  return *instance;
}

namespace {
// Calls Instance() during static initialisation, so the state already exists from then on. That
// works because `instance` is constant-initialised to null before any such call runs.
const ClassValues gameState{GameManager::Instance()};

// `inspect GameManager` in a script shows the fields the game reads.
const InspectorRegistration inspectGameManager{
    "GameManager", [](World&) {
      const GameManager& g = GameManager::Instance();
      auto text = [](const std::optional<std::string>& s) {
        // An unset value shows as JSON null, which keeps it distinct from an empty string. The
        // picture likewise shows as null or as its width and height.
        return s ? nlohmann::json(*s) : nlohmann::json();
      };
      return nlohmann::json{
          {"name", "GameManager"},
          {"currentaddnumber", g.currentaddnumber},
          {"texture", g.texture ? nlohmann::json{g.texture->width, g.texture->height} : nlohmann::json()},
          {"link", text(g.link)},
          {"boolyesno", text(g.boolyesno)},
          {"holeCol", g.holeCol},
          {"nailCount", g.nailCount},
          {"cranesCheck", g.cranesCheck},
          {"pipeCount", g.pipeCount},
          {"partCount", g.partCount},
          {"colCount", g.colCount},
          {"wrenchCheck", g.wrenchCheck}};
    }};
}  // namespace

}  // namespace derrick
