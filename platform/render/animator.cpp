/*
 * Plays the chosen clip by writing to its object's rotation, position, scale or sprite picture as
 * updates come in. The first update after a switch-on goes through begin, which restarts the time
 * and records the home pose; the clock's delta is then added and apply computes the pose from the
 * total time, while spin turns by increments instead. The clips that move or scale share home_ and
 * written_ between apply and onDisable: a pose that differs from written_ was set by something
 * else, so it becomes the new home, or is left alone at switch-off.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct ClipName {
  const char* name;
  AnimatorClip clip;
};
constexpr ClipName kClips[] = {{"spin", AnimatorClip::Spin},
                               {"shake", AnimatorClip::Shake},
                               {"bob", AnimatorClip::Bob},
                               {"flip", AnimatorClip::Flip},
                               {"pulse", AnimatorClip::Pulse}};

// A fixed jitter in [-1, 1] for step k, so a shake looks the same on every run.
float jitter(std::uint32_t k) {
  // Shifts and multiplications spread each input bit over the whole word, so neighbouring steps
  // give unrelated values.
  k ^= k >> 16;
  k *= 0x7FEB352Du;
  k ^= k >> 15;
  k *= 0x846CA68Bu;
  k ^= k >> 16;
  // The upper 24 bits fit a float exactly: 0 maps to -1 and 16777215 to 1.
  return static_cast<float>(k >> 8) / 8388607.5f - 1.0f;
}

}  // namespace

void Animator::describe(Fields<Animator>& f) {
  f("speed", &Animator::speed)("amount", &Animator::amount)("frameTime", &Animator::frameTime).atLeast(0);
  f.custom("clip", &Animator::readClip).custom("frames", &Animator::readFrames);
}

std::string Animator::readClip(const nlohmann::json& j, const LoadContext&) {
  // A value that matches no name leaves clip as it was and is quoted in the returned message.
  if (j.is_string())
    for (const ClipName& c : kClips)
      if (j == c.name) {
        clip = c.clip;
        return "";
      }
  return "no clip " + j.dump() + " (an animator plays spin, shake, bob, flip or pulse)";
}

std::string Animator::readFrames(const nlohmann::json& j, const LoadContext&) {
  if (!j.is_array()) return "expected a list of picture names or numbers";
  frames.clear();
  for (const auto& item : j) {
    // An index of -1 marks a frame given by name; resolveFrames tells the two kinds apart by the
    // sign.
    if (item.is_string()) frames.push_back({item.get<std::string>(), -1});
    else if (item.is_number_integer() && item.get<long long>() >= 0 && item.get<long long>() < 100000)
      frames.push_back({"", item.get<int>()});
    else return "expected a list of picture names or numbers from 0";
  }
  return "";
}

// clang-format off
float Animator::pace() const {
  // A negative speed counts as set, so spin then turns clockwise. At the usual 180, a frame of
  // 0.02 s turns the object by 3.6 degrees.
  if (speed != 0) return speed;
  switch (clip) {
    case AnimatorClip::Spin: return 180;
    case AnimatorClip::Shake: return 20;
    case AnimatorClip::Bob: return 1;
    case AnimatorClip::Pulse: return 1.5f;
    case AnimatorClip::Flip: return 1;
  }
  return 1;
}
// clang-format on

// clang-format off
float Animator::size() const {
  if (amount != 0) return amount;
  switch (clip) {
    case AnimatorClip::Shake: return 0.03f;
    case AnimatorClip::Bob: return 0.1f;
    case AnimatorClip::Pulse: return 0.1f;
    case AnimatorClip::Spin:
    case AnimatorClip::Flip: return 0;
  }
  return 0;
}
// clang-format on

void Animator::resolveFrames() {
  // Set before the checks, so a missing Sprite or a bad frame is not looked up again at the next
  // switch-on. Later changes to frames or to the collection are not picked up either.
  framesResolved_ = true;
  Sprite* sprite = object().tryGet<Sprite>();
  const std::string who = world().sceneName() + ": Animator on '" + object().name() + "': ";
  if (!sprite) {
    world().dataFault(who + "flip needs a Sprite on the same object");
    return;
  }
  for (const Frame& f : frames) {
    if (f.index >= 0) {
      if (static_cast<std::size_t>(f.index) < sprite->collection.size())
        frameNames_.push_back(sprite->collection[f.index]);
      else
        world().dataFault(who + "frame " + std::to_string(f.index) +
                          " is past the end of the sprite's collection");
    } else if (std::find(sprite->collection.begin(), sprite->collection.end(), f.name) !=
               sprite->collection.end()) {
      frameNames_.push_back(f.name);
    } else {
      world().dataFault(who + "frame '" + f.name + "' is not a picture of the sprite's collection");
    }
  }
}

void Animator::begin() {
  running_ = true;
  time_ = 0;
  // No real frame has index -1, so the first apply of a flip sets its picture.
  shownFrame_ = -1;
  if (clip == AnimatorClip::Flip && !framesResolved_) resolveFrames();
  // Pulse plays around a scale, the others around a position. Starting written_ equal to home_
  // keeps the first apply from seeing an outside move.
  home_ = clip == AnimatorClip::Pulse ? object().localScale() : object().localPosition();
  written_ = home_;
}

void Animator::update() {
  const float dt = world().clock().deltaTime;
  // Starting here rather than at the switch-on takes the home pose as it stands at the first
  // update.
  if (!running_) begin();
  time_ += dt;
  if (clip == AnimatorClip::Spin) {
    // By steps, so a rotation tween on the same object simply takes over while it runs.
    if (dt != 0) {
      Vec3 e = object().localEulerAngles();
      e.z = wrap360(e.z + pace() * dt);
      object().setLocalEulerAngles(e);
    }
    return;
  }
  apply();
}

void Animator::apply() {
  SceneObject& o = object();
  const double cycles = time_ * pace();
  // Only the fraction of a cycle is kept, in double, so the angle stays precise however long the
  // clip runs. For bob at pace 1, 2.25 s leaves 0.25 of a cycle, the top of the swing.
  const float phase = static_cast<float>(kTwoPi * (cycles - std::floor(cycles)));
  switch (clip) {
    case AnimatorClip::Spin:
      return;
    case AnimatorClip::Flip: {
      // Also keeps the fmod below from dividing by zero.
      if (frameNames_.empty()) return;
      int at = 0;
      // With three pictures at 0.1 s each, 0.35 s is frame 3, which wraps to 0. A frameTime of 0
      // holds the first picture.
      if (frameTime > 0)
        at = static_cast<int>(
            std::fmod(std::floor(time_ / frameTime), static_cast<double>(frameNames_.size())));
      if (at != shownFrame_) {
        shownFrame_ = at;
        if (Sprite* sprite = o.tryGet<Sprite>()) sprite->setSprite(frameNames_[static_cast<std::size_t>(at)]);
      }
      return;
    }
    case AnimatorClip::Pulse: {
      if (o.localScale() != written_) home_ = o.localScale();
      // The factor is 1 at phase 0 and 1 + size() half a cycle later, so with 0.1 it swings
      // between 1 and 1.1 and never shrinks the object.
      const float grow = 1 + size() * 0.5f * (1 - std::cos(phase));
      written_ = {home_.x * grow, home_.y * grow, home_.z};
      o.setLocalScale(written_);
      return;
    }
    case AnimatorClip::Shake:
    case AnimatorClip::Bob: {
      if (o.localPosition() != written_) home_ = o.localPosition();
      Vec3 offset{};
      if (clip == AnimatorClip::Bob) {
        offset.y = size() * std::sin(phase);
      } else {
        // Goes through a signed integer because a negative speed makes cycles negative, and
        // converting a negative double straight to unsigned is undefined. The offset holds for a
        // whole step, 0.05 s at pace 20.
        const auto step = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(cycles)));
        // Even numbers feed x and odd ones y, so the two axes do not move together.
        offset = {size() * jitter(2 * step), size() * jitter(2 * step + 1), 0};
      }
      written_ = home_ + offset;
      o.setLocalPosition(written_);
      return;
    }
  }
}

void Animator::onDisable() {
  // Switched off before its first update, the clip has recorded no home pose to return to.
  if (!running_) return;
  running_ = false;
  SceneObject& o = object();
  // Back home, unless something else has placed the object since the clip last wrote it.
  if (clip == AnimatorClip::Pulse && o.localScale() == written_) o.setLocalScale(home_);
  if ((clip == AnimatorClip::Shake || clip == AnimatorClip::Bob) && o.localPosition() == written_)
    o.setLocalPosition(home_);
}

DERRICK_COMPONENT(Animator)

}  // namespace derrick
