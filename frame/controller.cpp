#include "frame/controller.h"

#include "frame/sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/display.h"
#include "platform/services/host_shell.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

void Controller::start() {
  if (Camera* camera = Camera::main(world())) camera->aspect = 1.5f;
  begin();
}

void Controller::update() {
  world().system<Display>().setOrientation(Orientation::LandscapeLeft);
  everyFrame();
}

Sprite& Controller::sprite(std::string_view name) { return find(name).get<Sprite>(); }
Button& Controller::button(std::string_view name) { return find(name).get<Button>(); }

TweenRequest Controller::toSelf(TweenRequest request) const {
  if (request.oncompletetarget.empty()) request.oncompletetarget = object().ref();
  return request;
}

void Controller::moveTo(std::string_view name, TweenRequest request) { derrick::moveTo(find(name), toSelf(std::move(request))); }
void Controller::scaleTo(std::string_view name, TweenRequest request) { derrick::scaleTo(find(name), toSelf(std::move(request))); }
void Controller::rotateTo(std::string_view name, TweenRequest request) { derrick::rotateTo(find(name), toSelf(std::move(request))); }
void Controller::stopTweens(std::string_view name) { derrick::stopTweens(find(name)); }

void Controller::driftCloud(std::string_view name, float x, float y, float speed, float delay) {
  moveTo(name, {.x = x, .y = y, .speed = speed, .delay = delay, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void Controller::setAlpha(std::string_view name, float alpha) { sprite(name).color = white(alpha); }
void Controller::setTap(std::string_view name, bool on) { button(name).setTapEnabled(on); }

void Controller::play(std::string_view sound) { find(sound).get<AudioSource>().play(); }
void Controller::stop(std::string_view sound) { find(sound).get<AudioSource>().stop(); }
bool Controller::isPlaying(std::string_view sound) { return find(sound).get<AudioSource>().isPlaying(); }
void Controller::playRandom(std::string_view family) { derrick::playRandom(world(), family); }
void Controller::playEffect(std::string_view particles) { find(particles).get<ParticleEmitter>().play(); }
void Controller::stopEffect(std::string_view particles) { find(particles).get<ParticleEmitter>().stop(); }

void Controller::hostShell(std::string_view op) { (void)world().system<HostShell>().call(op); }

void Controller::invoke(std::string_view method, float seconds) { derrick::invoke(*this, method, seconds); }

}  // namespace derrick
