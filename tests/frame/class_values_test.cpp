/*
 * Checks that restoring a snapshot undoes changes both to the shared game state and to plain
 * variables registered for it, writing into the existing objects.
 */
#include "frame/class_values.h"

#include <string>

#include <gtest/gtest.h>

#include "frame/game_manager.h"

using namespace derrick;

namespace {
int probeCount = 3;
std::string probeName = "first";
// Holds the two variables by reference, so a restore reaches them; it must follow their
// definitions.
const ClassValues probeValues{probeCount, probeName};
}  // namespace

TEST(ClassValues, ASnapshotPutsTheGameStateAndEveryRegisteredValueBack) {
  GameManager& game = GameManager::Instance();
  game.holeCol = 2;
  game.wrenchCheck = false;
  game.link = "https://example.org/app";
  const ClassValues::Snapshot saved;
  game.holeCol = 6;
  game.wrenchCheck = true;
  game.link.reset();
  probeCount = 40;
  probeName = "changed";
  saved.restore();
  EXPECT_EQ(&GameManager::Instance(), &game) << "the same object, its values put back";
  EXPECT_EQ(game.holeCol, 2);
  EXPECT_FALSE(game.wrenchCheck);
  EXPECT_EQ(game.link, "https://example.org/app");
  EXPECT_EQ(probeCount, 3);
  EXPECT_EQ(probeName, "first");
}
