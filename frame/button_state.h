#pragma once
// Button states of the levels driven by held buttons (the arrows, the red "Btn"). A button's tap
// handling and its box collider are switched apart, and a button reacts only while both are on;
// its colour tells the child which buttons work: full or dimmed (alpha 0.5), the red button red
// (1, 0, 0.21) or dimmed red.
//
//   buttonOn(world(), "DownBtn");
//   showButtonAs(world(), "DownBtn", ButtonLook::full);
//   setTap(world(), "Btn", false);               // tap handling alone (by_name.h)
//   showButtonAs(world(), "Btn", ButtonLook::dimmedRed);
//
// Each button is found by name at the moment of the call.

#include <string_view>

#include "frame/by_name.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

enum class ButtonLook { full, dimmed, red, dimmedRed };
[[nodiscard]] Color lookColor(ButtonLook look);

// Both switches together: "on" and "off" in the levels' own words.
void buttonOn(World& world, std::string_view name);
void buttonOff(World& world, std::string_view name);
// The collider alone; tap handling alone is setTap.
void setButtonCollider(World& world, std::string_view name, bool on);
void showButtonAs(World& world, std::string_view name, ButtonLook look);

// Tap handling and collider both on.
[[nodiscard]] bool buttonReacts(World& world, std::string_view name);

}  // namespace derrick
