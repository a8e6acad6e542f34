#pragma once
// How loud a sound is to the ear, after ITU-R BS.1770: the samples pass the K-weighting (a high
// shelf for the head, a high-pass below the bass), and a mean square becomes -0.691 + 10 log10,
// so a full-scale 997 Hz sine reads -3.01 on one channel. `tools/make-sound` brings every sound to
// its target with this measure, and the sound tests check the made files with it.
//
//   double effect = loudness::ofEffect(samples, 44100);   // a one-shot or an effect's loop
//   double music = loudness::ofMusic(samples, 44100);     // the background tune

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace derrick::loudness {

// The target of every effect, and of the music (which plays under them all). Effects are
// measured at their loudest moment, the music over its whole loop (see below).
inline constexpr double kEffectTarget = -17.0;
inline constexpr double kMusicTarget = -21.0;
// No sound is made louder than this at its peak (dBFS): the mixer adds voices, and a child's ear
// deserves the headroom.
inline constexpr double kPeakCeiling = -3.0;

// The ear sums a short sound over about this long: a 0.1 s pop counts half as much as a 0.2 s
// one of the same level, and anything longer is heard by its loudest stretch.
inline constexpr double kEffectWindow = 0.2;

namespace detail {

struct Biquad {
  double b0, b1, b2, a1, a2;
  void run(std::vector<double>& x) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = y;
    }
  }
};

// The two stages of BS.1770's K-weighting, designed for any rate from their analogue
// prototypes (the standard lists the coefficients at 48 kHz only).
inline Biquad headShelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

inline Biquad lowCut(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

inline double toLoudness(double meanSquare) {
  return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

// Running sums of the weighted squares: the energy of any stretch in two look-ups.
inline std::vector<double> energySums(const std::vector<float>& samples, double rate) {
  std::vector<double> x(samples.begin(), samples.end());
  headShelf(rate).run(x);
  lowCut(rate).run(x);
  std::vector<double> sums(x.size() + 1, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i) sums[i + 1] = sums[i] + x[i] * x[i];
  return sums;
}

}  // namespace detail

// The loudest stretch of kEffectWindow seconds; a sound shorter than that is heard with the
// silence after it.
inline double ofEffect(const std::vector<float>& samples, double rate) {
  const std::vector<double> sums = detail::energySums(samples, rate);
  const std::size_t n = samples.size();
  const auto window = static_cast<std::size_t>(std::lround(kEffectWindow * rate));
  if (n <= window) return detail::toLoudness(sums[n] / static_cast<double>(window));
  double loudest = 0;
  for (std::size_t start = 0; start + window <= n; ++start)
    loudest = std::max(loudest, sums[start + window] - sums[start]);
  return detail::toLoudness(loudest / static_cast<double>(window));
}

// BS.1770's integrated loudness: blocks of 0.4 s every 0.1 s, those under -70 left out, then those
// more than 10 below the mean of the rest.
inline double ofMusic(const std::vector<float>& samples, double rate) {
  const std::vector<double> sums = detail::energySums(samples, rate);
  const auto block = static_cast<std::size_t>(std::lround(0.4 * rate));
  const auto step = static_cast<std::size_t>(std::lround(0.1 * rate));
  std::vector<double> blocks;
  for (std::size_t start = 0; start + block <= samples.size(); start += step)
    blocks.push_back((sums[start + block] - sums[start]) / static_cast<double>(block));
  auto gatedMean = [&](double gate) {
    double total = 0;
    std::size_t count = 0;
    for (double z : blocks)
      if (detail::toLoudness(z) > gate) total += z, ++count;
    return count ? total / static_cast<double>(count) : 0.0;
  };
  const double relative = detail::toLoudness(gatedMean(-70)) - 10;
  return detail::toLoudness(gatedMean(relative));
}

// The largest sample, in dB below full scale.
inline double peak(const std::vector<float>& samples) {
  float largest = 0;
  for (float s : samples) largest = std::max(largest, std::abs(s));
  return largest > 0 ? 20 * std::log10(static_cast<double>(largest))
                     : -std::numeric_limits<double>::infinity();
}

}  // namespace derrick::loudness
