#pragma once
// Hold buttons: the arrows and the red button that act only while a finger holds them. A press
// resumes the paused requests of what the button drives and issues the step's request again; a
// release pauses them where they are. A request identical to the paused one is dropped and the
// paused one goes on, so time held on earlier presses counts: a 4 s step held for 2 s, let go
// and held again ends 2 s after the second press.
//
//   void s2::BtnDown() {
//     holdMove(*this, "drillpin", {.y = -2.3f, .islocal = true, .time = 3, .easetype = Ease::linear});
//     holdScale(*this, "hole", {.y = 1, .time = 4, .easetype = Ease::linear, .oncomplete = "stopRot"});
//   }
//   void s2::BtnUp() { letGo(world(), {"drillpin", "hole"}); }
//
// The step that ends a hold switches its button off (button_state.h); the finger's release then
// calls nothing, so a hold that outlasts its step never pauses what the next step started.
// Completions go to the receiver's object unless the request names another target.

#include <initializer_list>
#include <string_view>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

void holdMove(Component& receiver, std::string_view name, TweenRequest request);
void holdScale(Component& receiver, std::string_view name, TweenRequest request);
void holdRotate(Component& receiver, std::string_view name, TweenRequest request);
// The release: every request on each object halts where it is.
void letGo(World& world, std::initializer_list<std::string_view> names);

}  // namespace derrick
