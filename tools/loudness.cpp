// The gain that brings one sound to its target loudness, for tools/make-sound. It reads mono
// 32-bit float samples (in the machine's byte order, as `sox ... -t f32 -` writes them) on
// standard input and prints the sound's loudness, its peak (dBFS) and that gain (dB):
//
//   loudness effect|music RATE < samples.f32    ->  "-21.92 -3.00 4.92"
//
// Exit status 3, with the reason on standard error, when at its target the sound would peak
// above the ceiling: its recipe must soften its attack (a compand line) or even out its level.

#include "tools/loudness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  using namespace derrick::loudness;
  const std::string_view kind = argc == 3 ? argv[1] : "";
  const double rate = argc == 3 ? std::atof(argv[2]) : 0;
  if ((kind != "effect" && kind != "music") || rate <= 0) {
    std::fputs("usage: loudness effect|music RATE < samples.f32\n", stderr);
    return 2;
  }
  std::vector<float> samples;
  float buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, sizeof(float), 4096, stdin)) > 0;)
    samples.insert(samples.end(), buffer, buffer + n);
  const bool music = kind == "music";
  const double loud = music ? ofMusic(samples, rate) : ofEffect(samples, rate);
  const double top = peak(samples);
  if (samples.empty() || !std::isfinite(loud)) {
    std::fputs("loudness: the sound is silent\n", stderr);
    return 1;
  }
  const double gain = (music ? kMusicTarget : kEffectTarget) - loud;
  std::printf("%.2f %.2f %.2f\n", loud, top, gain);
  if (top + gain > kPeakCeiling) {
    std::fprintf(
        stderr,
        "at the %s loudness of %.1f it would peak at %+.1f dBFS, above %.1f: its peaks stand %.1f dB "
        "over its level and at most %.1f may; soften its attack (a compand line) or fill its quiet "
        "stretches\n",
        music ? "music's" : "effects'", music ? kMusicTarget : kEffectTarget, top + gain, kPeakCeiling,
        top - loud, kPeakCeiling - (music ? kMusicTarget : kEffectTarget));
    return 3;
  }
  return 0;
}
