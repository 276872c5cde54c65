// What a bullet meets and what a hit person gives back: impacts on concrete,
// metal and wood, ricochets, the body, head and armour hits, pain and death.
// The voices are a buzzing glottal source through two vowel formants.
#include <cmath>

#include "sound_synth.h"

namespace {

TSamples ImpactConcrete(TRng& rng) {
  TSamples s = Silence(0.35);
  THighPass chip(1800);
  TBandPass debris(2800, 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    const double grain = rng.Uniform() < 0.05 ? rng.Uniform(-1, 1) : 0;
    s[i] = static_cast<float>(chip(noise) * Decay(t, 90, 0.0002) + debris(grain) * 6 * Decay(t - 0.02, 14, 0.01));
  }
  return s;
}

TSamples ImpactMetal(TRng& rng) {
  TSamples s = Silence(0.5);
  const double base = 1100 * (1 + 0.15 * rng.Uniform(-1, 1));
  THighPass tick(3000);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    double ring = 0;
    for (double partial : {1.0, 1.93, 3.1, 4.7}) ring += Ring(t, base * partial, 7 + 3 * partial) / partial;
    s[i] = static_cast<float>(0.7 * ring + tick(noise) * Decay(t, 120, 0.0002));
  }
  return s;
}

TSamples ImpactWood(TRng& rng) {
  TSamples s = Silence(0.3);
  const double body = 380 * (1 + 0.12 * rng.Uniform(-1, 1));
  TBandPass splinter(2000, 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(Ring(t, body, 35) + 0.5 * Ring(t, body * 2.3, 50) + splinter(noise) * 2 * Decay(t, 45, 0.0005));
  }
  return s;
}

// A bullet leaving a surface at a slant: a whine falling in pitch as it
// goes away, over the strike.
TSamples Ricochet(TRng& rng) {
  TSamples s = Silence(0.55);
  const double from = 3600 * (1 + 0.15 * rng.Uniform(-1, 1)), to = from * 0.35;
  THighPass strike(2500);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    phase += kTwoPi * (to + (from - to) * std::exp(-t * 5)) / kSoundRate;
    const double whine = std::sin(phase + 0.3 * noise) * Decay(t - 0.01, 6, 0.02) * std::min(1.0, (0.55 - t) * 10);
    s[i] = static_cast<float>(0.6 * whine + strike(noise) * Decay(t, 100, 0.0002));
  }
  return s;
}

TSamples BodyHit(TRng& rng) {
  TSamples s = Silence(0.2);
  TLowPass thud(350 * (1 + 0.1 * rng.Uniform(-1, 1))), wet(900);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(thud(noise) * 6 * Decay(t, 30, 0.001) + wet(noise) * 1.5 * Decay(t - 0.015, 50));
  }
  return s;
}

// Sharper and brighter than a body hit, with a hard knock in it, so a head
// hit is told at once.
TSamples HeadHit(TRng& rng) {
  TSamples s = Silence(0.3);
  THighPass crack(2200);
  const double knock = 820 * (1 + 0.08 * rng.Uniform(-1, 1));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(crack(noise) * 1.3 * Decay(t, 70, 0.0002) + Ring(t, knock, 25) + 0.5 * Ring(t, knock * 2.4, 35));
  }
  return s;
}

TSamples ArmourHit(TRng& rng) {
  TSamples s = Silence(0.25);
  TLowPass dull(500);
  TBandPass plate(1700 * (1 + 0.1 * rng.Uniform(-1, 1)), 6);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(dull(noise) * 4 * Decay(t, 35, 0.001) + plate(noise) * 3 * Decay(t, 28, 0.001));
  }
  return s;
}

// A voice: a glottal buzz at a pitch that glides from `from` to `to` Hz over
// the sound, through the formants of an open vowel.
TSamples Voice(TRng& rng, double seconds, double from, double to, double roughness) {
  TSamples s = Silence(seconds);
  TBandPass f1(700 * (1 + 0.08 * rng.Uniform(-1, 1)), 5), f2(1150 * (1 + 0.08 * rng.Uniform(-1, 1)), 7);
  TLowPass breath(2500);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), u = t / seconds;
    phase += (from + (to - from) * u) * (1 + 0.02 * std::sin(kTwoPi * 6 * t)) / kSoundRate;
    const double buzz = 2 * (phase - std::floor(phase)) - 1 + roughness * breath(rng.Uniform(-1, 1));
    const double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.12);
    s[i] = static_cast<float>((f1(buzz) + 0.6 * f2(buzz)) * env);
  }
  return s;
}

}  // namespace

void AddImpactSounds(TSoundSet& set) {
  uint32_t seed = 4000;
  auto add = [&](const char* name, TSoundKind kind, float gain, int takes, auto make) {
    TSoundEvent& e = set.Add(name, kind, gain);
    for (int take = 0; take < takes; ++take) {
      TRng rng(++seed);
      e.Takes.push_back(make(rng));
      Normalize(e.Takes.back());
    }
  };
  add("impact_concrete", TSoundKind::Impact, 0.6f, 3, ImpactConcrete);
  add("impact_metal", TSoundKind::Impact, 0.55f, 3, ImpactMetal);
  add("impact_wood", TSoundKind::Impact, 0.6f, 3, ImpactWood);
  add("ricochet", TSoundKind::Impact, 0.5f, 3, Ricochet);
  add("hit_body", TSoundKind::Impact, 0.8f, 3, BodyHit);
  add("hit_head", TSoundKind::Impact, 0.9f, 3, HeadHit);
  add("hit_armour", TSoundKind::Impact, 0.8f, 3, ArmourHit);
  add("pain", TSoundKind::Voice, 0.7f, 3, [](TRng& rng) { return Voice(rng, 0.35, 190, 150, 0.6); });
  add("death", TSoundKind::Voice, 0.8f, 3, [](TRng& rng) { return Voice(rng, 0.9, 170, 80, 0.9); });
}
