// The easing curves: Robert Penner's equations on t in [0, 1], plus two of our own closed forms
// (spring and punch, described where they are defined).

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/tween/tween.h"

namespace derrick {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;  // about 10% overshoot
constexpr double kBackInOut = kBack * 1.525;

double outBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// clang-format off
double curve(Ease e, double t) {
  using std::cos, std::exp, std::pow, std::sin, std::sqrt;
  switch (e) {
    case Ease::easeInQuad: return t * t;
    case Ease::easeOutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::easeInOutQuad: return t < 0.5 ? 2 * t * t : 1 - pow(-2 * t + 2, 2) / 2;
    case Ease::easeInCubic: return t * t * t;
    case Ease::easeOutCubic: return 1 - pow(1 - t, 3);
    case Ease::easeInOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - pow(-2 * t + 2, 3) / 2;
    case Ease::easeInQuart: return pow(t, 4);
    case Ease::easeOutQuart: return 1 - pow(1 - t, 4);
    case Ease::easeInOutQuart: return t < 0.5 ? 8 * pow(t, 4) : 1 - pow(-2 * t + 2, 4) / 2;
    case Ease::easeInQuint: return pow(t, 5);
    case Ease::easeOutQuint: return 1 - pow(1 - t, 5);
    case Ease::easeInOutQuint: return t < 0.5 ? 16 * pow(t, 5) : 1 - pow(-2 * t + 2, 5) / 2;
    case Ease::easeInSine: return 1 - cos(t * kPi / 2);
    case Ease::easeOutSine: return sin(t * kPi / 2);
    case Ease::easeInOutSine: return -(cos(kPi * t) - 1) / 2;
    // Penner pins the ends of the exponential curves, which never quite reach 0 or 1.
    case Ease::easeInExpo: return t == 0 ? 0 : pow(2, 10 * t - 10);
    case Ease::easeOutExpo: return t == 1 ? 1 : 1 - pow(2, -10 * t);
    case Ease::easeInOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? pow(2, 20 * t - 10) / 2 : (2 - pow(2, -20 * t + 10)) / 2;
    case Ease::easeInCirc: return 1 - sqrt(1 - t * t);
    case Ease::easeOutCirc: return sqrt(1 - (t - 1) * (t - 1));
    case Ease::easeInOutCirc:
      return t < 0.5 ? (1 - sqrt(1 - 4 * t * t)) / 2 : (sqrt(1 - pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::linear: return t;
    // Spring: a damped swing past the target that settles on it, 1 - (1-t)·e^(-5t)·cos(3πt).
    // It overshoots by about 13% at t = 1/3 and lands exactly on 1 at t = 1.
    case Ease::spring: return 1 - (1 - t) * exp(-5 * t) * cos(3 * kPi * t);
    case Ease::easeInBounce: return 1 - outBounce(1 - t);
    case Ease::easeOutBounce: return outBounce(t);
    case Ease::easeInOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case Ease::easeInBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::easeOutBack: return 1 + (kBack + 1) * pow(t - 1, 3) + kBack * pow(t - 1, 2);
    case Ease::easeInOutBack:
      return t < 0.5 ? (pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                     : (pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::easeInElastic:
      if (t == 0 || t == 1) return t;
      return -pow(2, 10 * t - 10) * sin((10 * t - 10.75) * (2 * kPi / 3));
    case Ease::easeOutElastic:
      if (t == 0 || t == 1) return t;
      return pow(2, -10 * t) * sin((10 * t - 0.75) * (2 * kPi / 3)) + 1;
    case Ease::easeInOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? -(pow(2, 20 * t - 10) * sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2
                     : pow(2, -20 * t + 10) * sin((20 * t - 11.125) * (2 * kPi / 4.5)) / 2 + 1;
    // Punch: a kick that reaches the target at t = 1/8 and swings back and forth around the
    // start with a shrinking reach, at rest on the start at t = 1: (64/49)·(1-t)²·sin(4πt).
    case Ease::punch: return (64.0 / 49.0) * (1 - t) * (1 - t) * sin(4 * kPi * t);
  }
  return t;  // a number outside the list: no curve
}
// clang-format on

constexpr std::array<std::string_view, kEaseCount> kNames{
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};

}  // namespace

float easeAt(Ease e, float t) {
  return static_cast<float>(curve(e, std::clamp(static_cast<double>(t), 0.0, 1.0)));
}

std::optional<Ease> easeFromNumber(int number) {
  if (number < 0 || number >= kEaseCount) return std::nullopt;
  return static_cast<Ease>(number);
}

std::string_view easeName(Ease e) {
  int n = static_cast<int>(e);
  return n >= 0 && n < kEaseCount ? kNames[static_cast<std::size_t>(n)] : std::string_view("unknown");
}

std::optional<LoopType> loopTypeFromNumber(int number) {
  if (number < 0 || number > 2) return std::nullopt;
  return static_cast<LoopType>(number);
}

}  // namespace derrick
