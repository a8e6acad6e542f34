#pragma once
// GameManager: the one game state that carries values from scene to scene for one run of the
// application. Created on first use of Instance() and never destroyed, replaced, reset or stored.

#include <optional>
#include <string>

#include "platform/render/picture.h"

namespace derrick {

class GameManager {
 public:
  static GameManager& Instance();

  int currentaddnumber = 0;              // times the rating prompt has been considered
  std::optional<Picture> texture;        // the downloaded promotion picture
  std::optional<std::string> link;       // the downloaded store link of the promoted app
  std::optional<std::string> boolyesno;  // the downloaded on/off status of the promotion
  int holeCol = 0;                       // land level 1: the hole being drilled
  int nailCount = 0;                     // land level 1: the nail being placed
  bool cranesCheck = true;               // land level 2: still in its first phase
  int pipeCount = 0;                     // land level 2 and sea level 3: the pipe being placed
  int partCount = 0;                     // land level 3: the part offered
  int colCount = 0;                      // land level 3: the bolt offered
  bool wrenchCheck = false;              // sea route played: the road picture "road2"

 private:
  // Copied only by ClassValues, so a test can put the state back as it found it.
  friend class ClassValues;
  GameManager() = default;
  GameManager(const GameManager&) = default;
  GameManager& operator=(const GameManager&) = default;
  static GameManager* instance;
};

}  // namespace derrick
