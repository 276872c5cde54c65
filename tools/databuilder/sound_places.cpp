// The places: an ambient loop per shipped map and the loops of the point
// sources a map may name (a generator, a fan, a radio). Each loop is made a
// little longer than it plays and its end cross-faded into its start.
#include <cmath>

#include "sound_synth.h"

namespace {

constexpr double kSeam = 0.5;

// Slow swells between lo and hi, from a sum of unrelated sines (no repeat
// within a loop).
double Swell(double t, double lo, double hi, double phase) {
  const double v = 0.5 + 0.25 * std::sin(kTwoPi * 0.13 * t + phase) + 0.25 * std::sin(kTwoPi * 0.071 * t + 2 * phase);
  return lo + (hi - lo) * v;
}

// The depot: wind gusting over the yard, cars and lorries passing far off.
TSamples Depot() {
  TRng rng(5001);
  TSamples s = Silence(8 + kSeam);
  TBandPass wind(420, 0.8), whistle(1300, 8);
  TLowPass traffic(160), traffic2(120);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    const double gust = Swell(t, 0.2, 1, 0.4);
    const double passing = 0.3 + 0.7 * std::pow(std::sin(3.14159 * t / 4.25), 2);
    s[i] = static_cast<float>(wind(noise) * gust + whistle(noise) * 0.3 * gust * gust + traffic2(traffic(noise)) * 5 * passing);
  }
  return s;
}

// The compound: a building's electric hum, and water dripping somewhere.
TSamples Compound() {
  TRng rng(5002);
  TSamples s = Silence(6 + kSeam);
  TLowPass air(300);
  double nextDrip = 0.3;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i);
    double hum = 0;
    for (int h = 1; h <= 4; ++h) hum += std::sin(kTwoPi * 50 * h * t) / (h * h);
    s[i] = static_cast<float>(0.25 * hum + air(rng.Uniform(-1, 1)) * 0.8);
  }
  while (nextDrip < 6) {
    const double hz = 1400 + 900 * rng.Uniform();
    const size_t at = static_cast<size_t>(nextDrip * kSoundRate);
    for (size_t i = 0; i < static_cast<size_t>(0.12 * kSoundRate) && at + i < s.size(); ++i) {
      const double t = TimeAt(i);
      // A drop's pitch rises as its bubble closes.
      s[at + i] += static_cast<float>(0.5 * std::sin(kTwoPi * hz * (1 + 3 * t) * t) * Decay(t, 40, 0.001));
    }
    nextDrip += 0.6 + 1.4 * rng.Uniform();
  }
  return s;
}

// The tower: birds in the open and a bell tolling in the distance.
TSamples Tower() {
  TRng rng(5003);
  TSamples s = Silence(10 + kSeam);
  TBandPass air(2000, 0.7);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(air(rng.Uniform(-1, 1)) * 0.08);
  for (double at = 0.4; at < 10; at += 0.5 + 1.5 * rng.Uniform()) {
    // A chirp: two to four quick falling sweeps.
    const double hz = 2500 + 2000 * rng.Uniform();
    const int notes = 2 + rng.Below(3);
    for (int n = 0; n < notes; ++n) {
      const size_t from = static_cast<size_t>((at + n * 0.09) * kSoundRate);
      double phase = 0;
      for (size_t i = 0; i < static_cast<size_t>(0.07 * kSoundRate) && from + i < s.size(); ++i) {
        const double t = TimeAt(i);
        phase += kTwoPi * hz * (1.3 - 4 * t) / kSoundRate;
        s[from + i] += static_cast<float>(0.25 * std::sin(phase) * std::sin(3.14159 * t / 0.07));
      }
    }
  }
  for (double at : {1.0, 6.0}) {
    const size_t from = static_cast<size_t>(at * kSoundRate);
    for (size_t i = from; i < s.size(); ++i) {
      const double t = TimeAt(i - from);
      double bell = 0;
      for (double partial : {0.5, 1.0, 1.19, 1.5, 2.0, 2.74}) bell += Ring(t, 392 * partial, 0.6 + partial) / (1 + partial);
      s[i] += static_cast<float>(0.3 * bell);
    }
  }
  return s;
}

// The arena: open air and a crowd far off, murmuring in swells.
TSamples Arena() {
  TRng rng(5004);
  TSamples s = Silence(8 + kSeam);
  TBandPass murmur1(450, 2), murmur2(900, 3), murmur3(1600, 3), air(600, 0.5);
  TLowPass distance(1800);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    const double crowd = murmur1(noise) * Swell(t, 0.4, 1, 0) + murmur2(noise) * Swell(t, 0.2, 0.8, 1.7) +
                         murmur3(noise) * 0.5 * Swell(t, 0.1, 0.7, 3.1);
    s[i] = static_cast<float>(distance(crowd) + air(noise) * 0.25);
  }
  return s;
}

// Point sources: loops heard near their place in the map.
TSamples Generator() {
  TRng rng(5011);
  TSamples s = Silence(2 + kSeam);
  TLowPass rumble(200);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i);
    // A four-stroke engine at 25 firings a second, with its mains hum.
    const double firing = std::pow(0.5 + 0.5 * std::sin(kTwoPi * 25 * t), 6);
    s[i] = static_cast<float>(rumble(rng.Uniform(-1, 1)) * 6 * firing + 0.3 * std::sin(kTwoPi * 100 * t));
  }
  return s;
}

TSamples Fan() {
  TRng rng(5012);
  TSamples s = Silence(2 + kSeam);
  TBandPass whoosh(700, 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i);
    const double blades = 0.7 + 0.3 * std::sin(kTwoPi * 12 * t);
    s[i] = static_cast<float>(whoosh(rng.Uniform(-1, 1)) * blades + 0.1 * std::sin(kTwoPi * 48 * t));
  }
  return s;
}

// A radio: a tinny melody over hiss, band-limited like a small speaker.
TSamples Radio() {
  TRng rng(5013);
  TSamples s = Silence(4 + kSeam);
  TBandPass speaker(1200, 0.9);
  const double notes[8] = {64, 67, 69, 67, 64, 62, 60, 62};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), beat = std::fmod(t, 0.5);
    const double f = 440.0 * std::pow(2.0, (notes[static_cast<int>(t / 0.5) % 8] - 69) / 12.0);
    const double tune = (std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * 2 * f * t)) * Decay(beat, 4, 0.01);
    s[i] = static_cast<float>(speaker(tune + 0.15 * rng.Uniform(-1, 1)));
  }
  return s;
}

}  // namespace

void AddPlaceSounds(TSoundSet& set) {
  struct TLoop {
    const char* Name;
    TSamples (*Make)();
    float Gain;
  };
  // The background sits well below a shot across the map: it tells where
  // one is, and must never hide who comes.
  for (const TLoop& loop : {TLoop{"ambient_depot", Depot, 0.1f}, TLoop{"ambient_compound", Compound, 0.08f},
                            TLoop{"ambient_tower", Tower, 0.1f}, TLoop{"ambient_arena", Arena, 0.08f},
                            TLoop{"generator", Generator, 0.7f}, TLoop{"fan", Fan, 0.6f}, TLoop{"radio", Radio, 0.5f}}) {
    TSoundEvent& e = set.Add(loop.Name, TSoundKind::Ambient, loop.Gain);
    e.Loop = true;
    e.PitchSpread = e.GainSpread = 0;
    TSamples s = loop.Make();
    SeamLoop(s, kSeam);
    Normalize(s, 0.8);
    e.Takes.push_back(std::move(s));
  }
}
