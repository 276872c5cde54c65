// Sounds synthesised into 16-bit PCM WAV files: the looping theme, and the
// game's sound events with their description (sound/sounds.ini), made by the
// families in sound_*.cpp.
#include "generators.h"
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRate = kSoundRate;
constexpr double kPi = kTwoPi / 2;

// The theme: 24 s, a slow minor progression on a detuned pad, a bass pulse
// and a sparse bell melody; every voice ends where it began so the loop
// point is seamless.
std::vector<float> Theme() {
  constexpr double kSeconds = 24, kBar = 3;
  std::vector<float> s(static_cast<size_t>(kSeconds * kRate));
  // A minor: Am, F, C, G, Am, F, Dm, E (root notes as MIDI numbers).
  const int roots[8] = {57, 53, 60, 55, 57, 53, 50, 52};
  const int thirds[8] = {3, 4, 4, 4, 3, 4, 3, 4};
  const int melody[16] = {69, 72, 76, 74, 72, 69, 72, 71, 69, 76, 77, 76, 74, 72, 71, 68};
  auto freq = [](double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
  auto g = [&](double t) {
    const int bar = static_cast<int>(t / kBar) % 8;
    const double inBar = std::fmod(t, kBar);
    // Chords cross-fade over the first 0.3 s of each bar.
    const int prev = (bar + 7) % 8;
    const double fade = std::min(1.0, inBar / 0.3);
    double pad = 0;
    for (int which = 0; which < 2; ++which) {
      const int b = which == 0 ? bar : prev;
      const double w = which == 0 ? fade : 1 - fade;
      if (w <= 0) continue;
      for (int note : {0, thirds[b], 7, 12})
        for (double detune : {-0.08, 0.08}) {
          const double f = freq(roots[b] - 12 + note + detune);
          pad += w * std::sin(2 * kPi * f * t) * 0.05;
        }
    }
    // Bass on every beat (three per bar), short decay.
    const double beat = std::fmod(inBar, 1.0);
    const double bass = std::sin(2 * kPi * freq(roots[bar] - 24) * t) * std::exp(-beat * 5) * 0.32;
    // Bell: one note every 1.5 s, partials with quick decay.
    const double step = 1.5;
    const int n = static_cast<int>(t / step) % 16;
    const double since = std::fmod(t, step);
    const double bf = freq(melody[n]);
    const double bell = (std::sin(2 * kPi * bf * since) + 0.4 * std::sin(2 * kPi * bf * 2.76 * since)) *
                        std::exp(-since * 3.5) * 0.16 * std::min(1.0, since * 400);
    // A low drone swelling with the bar keeps the tension up.
    const double drone = std::sin(2 * kPi * freq(45) * t) * (0.08 + 0.04 * std::sin(2 * kPi * t / kBar));
    return pad + bass + bell + drone;
  };
  // The first 0.25 s fade in from the continuation of the last sample, so the
  // jump back to the start is continuous in every voice's phase.
  const size_t fade = kRate / 4;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double w = i < fade ? static_cast<double>(i) / fade : 1.0;
    s[i] = static_cast<float>(w * g(t) + (1 - w) * (i < fade ? g(t + kSeconds) : 0.0));
  }
  return s;
}

}  // namespace

void BuildSounds(TDataTree& tree) {
  TSoundSet set;
  for (auto add : {AddWeaponSounds, AddMovementSounds, AddImpactSounds, AddRoundSounds, AddPlaceSounds}) add(set);
  set.WriteTo(tree);
  tree.Add("sound/vedizi_theme.wav", Wav(Theme(), true));
}
