/*
 * Drives objects while a button is held, with the three public hold functions differing only in
 * the tween call they pass to one shared helper.
 */
#include "frame/hold.h"

namespace derrick {

namespace {

void hold(Component& receiver, std::string_view name, TweenRequest request,
          void (*issue)(SceneObject&, const TweenRequest&)) {
  SceneObject& object = receiver.world().find(name);
  // Filled in before issuing, so each press by the same receiver sends the same target and can
  // match the paused request.
  if (request.oncompletetarget.empty()) request.oncompletetarget = receiver.object().ref();
  resumeTweens(object);
  issue(object, request);
}

}  // namespace

void holdMove(Component& receiver, std::string_view name, TweenRequest request) {
  hold(receiver, name, std::move(request), &moveTo);
}

void holdScale(Component& receiver, std::string_view name, TweenRequest request) {
  hold(receiver, name, std::move(request), &scaleTo);
}

void holdRotate(Component& receiver, std::string_view name, TweenRequest request) {
  hold(receiver, name, std::move(request), &rotateTo);
}

void letGo(World& world, std::initializer_list<std::string_view> names) {
  // Pauses by object, not by request, so tweens begun elsewhere on it halt too.
  for (std::string_view name : names) pauseTweens(world.find(name));
}

}  // namespace derrick
