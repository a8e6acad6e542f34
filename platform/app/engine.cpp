#include "platform/app/engine.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/services/http.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"

namespace derrick {

Engine::Engine() {
  // Created up front, so the first frame allocates nothing for them.
  world_.system<Input>();
  world_.system<Tweens>();
  world_.system<LocalMoves>();
  world_.system<Timers>();
  world_.system<Physics>();
  world_.system<Http>();
}

void Engine::step(float realDelta) {
  stepUntilFrameEnd(realDelta);
  world_.endFrame();
}

void Engine::stepUntilFrameEnd(float realDelta) { derrick::stepUntilFrameEnd(world_, realDelta); }

void stepUntilFrameEnd(World& world, float realDelta) {
  world.beginFrame(realDelta);
  // Starts first, so a touch in a scene's first frame meets components that have started.
  world.runStarts();
  world.system<Input>().dispatch();
  world.runUpdates();
  world.system<Tweens>().advance();
  world.system<LocalMoves>().advance();
  // Just before the routines resume, so one waiting on a request sees it end in this frame.
  world.system<Http>().poll();
  world.system<Timers>().advance();
  world.system<Physics>().advance();
}

}  // namespace derrick
