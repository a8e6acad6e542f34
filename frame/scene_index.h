#pragma once
// The game's scenes by build index, named after the folders that hold them (the table itself is
// in scene_table.cpp). Land route select -> holes -> site -> parts -> pump -> well -> traffic; sea
// route select -> voyage -> survey -> drillship -> repair -> tank -> traffic; both then go on
// traffic -> valves -> tanker -> delivery -> final, which leads home or back to select. The
// picture pager stands outside the routes.
//
//   loadScene(SceneIndex::site);

namespace derrick {

enum class SceneIndex : int {
  mainMenu = 0,
  select = 1,
  holes = 2,
  site = 3,
  parts = 4,
  pump = 5,
  well = 6,
  traffic = 7,
  valves = 8,
  tanker = 9,
  delivery = 10,
  voyage = 11,
  survey = 12,
  drillship = 13,
  repair = 14,
  tank = 15,
  final = 16,
  pager = 17,
};

[[nodiscard]] constexpr int buildIndex(SceneIndex scene) { return static_cast<int>(scene); }

}  // namespace derrick
