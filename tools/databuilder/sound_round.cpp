// The round's signals and the menus' sounds: short tones the player learns
// to read without looking (rising for the start, a major chord for a won
// round, a falling minor line for a lost one, beeps as time runs out), the
// click and the hover of a menu entry.
#include <cmath>
#include <vector>

#include "sound_synth.h"

namespace {

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Notes (MIDI number, start in seconds) as soft square-ish tones: a sine
// with its odd partials, each with a quick attack and a decay.
TSamples Tones(const std::vector<std::pair<double, double>>& notes, double length, double decay, double detune) {
  TSamples s = Silence(length);
  for (const auto& [note, at] : notes) {
    const double f = Midi(note) * (1 + detune);
    for (size_t i = static_cast<size_t>(at * kSoundRate); i < s.size(); ++i) {
      const double t = TimeAt(i) - at;
      const double wave = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * 3 * f * t) / 5 + std::sin(kTwoPi * 5 * f * t) / 12;
      s[i] += static_cast<float>(wave * Decay(t, decay, 0.005));
    }
  }
  Normalize(s);
  return s;
}

TSamples Tick(double hz, double length, uint32_t seed) {
  TRng rng(seed);
  TSamples s = Silence(length);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i);
    s[i] = static_cast<float>(Decay(t, 220) * (0.6 * std::sin(kTwoPi * hz * t) + 0.4 * rng.Uniform(-1, 1)));
  }
  Normalize(s);
  return s;
}

}  // namespace

void AddRoundSounds(TSoundSet& set) {
  auto tones = [&](const char* name, float gain, const std::vector<std::pair<double, double>>& notes, double length,
                   double decay) {
    TSoundEvent& e = set.Add(name, TSoundKind::Interface, gain);
    e.PitchSpread = 0;  // signals keep their tune
    e.GainSpread = 0.05f;
    for (int take = 0; take < 2; ++take) e.Takes.push_back(Tones(notes, length, decay, 0.004 * take));
  };
  tones("round_start", 0.6f, {{67, 0}, {74, 0.14}, {79, 0.28}}, 0.9, 5);
  tones("round_won", 0.6f, {{72, 0}, {76, 0.12}, {79, 0.24}, {84, 0.36}}, 1.4, 3);
  tones("round_lost", 0.6f, {{69, 0}, {65, 0.2}, {62, 0.4}, {57, 0.6}}, 1.5, 3);
  tones("time_low", 0.5f, {{88, 0}, {88, 0.18}, {88, 0.36}}, 0.6, 18);
  TSoundEvent& click = set.Add("click", TSoundKind::Interface, 0.6f);
  TSoundEvent& hover = set.Add("hover", TSoundKind::Interface, 0.25f);
  for (int take = 0; take < 2; ++take) {
    click.Takes.push_back(Tick(1900 + 150 * take, 0.04, 801 + take));
    hover.Takes.push_back(Tick(3200 + 200 * take, 0.025, 811 + take));
  }
}
