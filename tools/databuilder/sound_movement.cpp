// The sounds of moving: a footstep per surface (heel and toe, each surface's
// own answer to it), the jump, and the landing, heavier after a fall.
#include <cmath>

#include "sound_synth.h"

namespace {

// Heel then toe, 60 ms apart: the shape of every step before the surface
// colours it.
double Strike(double t, double rate) { return Decay(t, rate, 0.001) + 0.6 * Decay(t - 0.06, rate * 1.2, 0.001); }

TSamples Concrete(TRng& rng) {
  TSamples s = Silence(0.22);
  TBandPass grit(1700 * (1 + 0.15 * rng.Uniform(-1, 1)), 1.2);
  TLowPass thud(180);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1), strike = Strike(t, 45);
    s[i] = static_cast<float>(grit(noise) * strike * 1.6 + thud(noise) * 6 * Strike(t, 30));
  }
  return s;
}

TSamples Metal(TRng& rng) {
  TSamples s = Silence(0.4);
  const double base = 520 * (1 + 0.1 * rng.Uniform(-1, 1));
  TBandPass clang(2600, 3);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    double ring = 0;
    for (double partial : {1.0, 2.76, 5.4}) ring += (Ring(t, base * partial, 14 * partial) + 0.5 * Ring(t - 0.06, base * partial * 1.03, 16 * partial)) / partial;
    s[i] = static_cast<float>(0.6 * ring + clang(noise) * 1.5 * Strike(t, 60));
  }
  return s;
}

TSamples Wood(TRng& rng) {
  TSamples s = Silence(0.3);
  const double body = 210 * (1 + 0.1 * rng.Uniform(-1, 1));
  TBandPass knock(body * 3.1, 5);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(Ring(t, body, 28) + 0.6 * Ring(t - 0.06, body * 1.05, 30) + knock(noise) * 2 * Strike(t, 50));
  }
  return s;
}

TSamples Gravel(TRng& rng) {
  TSamples s = Silence(0.3);
  TBandPass crunch(3200 * (1 + 0.1 * rng.Uniform(-1, 1)), 1.5);
  TLowPass thud(150);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    // Stones shifting under the sole: sparse grains through the step.
    const double grain = rng.Uniform() < 0.08 ? rng.Uniform(-1, 1) : 0;
    const double spread = Decay(t, 14, 0.01) + 0.6 * Decay(t - 0.07, 16, 0.01);
    s[i] = static_cast<float>(crunch(grain) * 5 * spread + thud(noise) * 4 * Strike(t, 35));
  }
  return s;
}

// A body meeting the ground: a low thud, louder and longer with weight, and
// the kit rattling.
TSamples Landing(TRng& rng, double weight) {
  TSamples s = Silence(0.25 + 0.25 * weight);
  TLowPass thud(120 + 60 * (1 - weight)), thud2(90);
  TBandPass kit(2400, 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(thud2(thud(noise)) * 30 * Decay(t, 24 - 10 * weight, 0.002) +
                              Ring(t, 60 - 15 * weight, 20) * 0.6 + kit(noise) * weight * 2 * Decay(t - 0.02, 25));
  }
  return s;
}

// The push-off: a breath and the cloth and kit moving.
TSamples Jump(TRng& rng) {
  TSamples s = Silence(0.3);
  TBandPass breath(900 * (1 + 0.1 * rng.Uniform(-1, 1)), 1.2), cloth(3500, 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    s[i] = static_cast<float>(breath(noise) * std::sin(3.14159 * t / 0.3) * 1.2 + cloth(noise) * Decay(t, 18, 0.02));
  }
  return s;
}

}  // namespace

void AddMovementSounds(TSoundSet& set) {
  struct TSurface {
    const char* Name;
    TSamples (*Make)(TRng&);
    float Gain;
  };
  uint32_t seed = 3000;
  for (const TSurface& surface : {TSurface{"concrete", Concrete, 0.7f}, TSurface{"metal", Metal, 0.6f},
                                  TSurface{"wood", Wood, 0.7f}, TSurface{"gravel", Gravel, 0.7f}}) {
    TSoundEvent& e = set.Add(std::string("step_") + surface.Name, TSoundKind::Footstep, surface.Gain);
    e.PitchSpread = 0.06f;
    for (int take = 0; take < 4; ++take) {
      TRng rng(++seed);
      e.Takes.push_back(surface.Make(rng));
      Normalize(e.Takes.back());
    }
  }
  auto add = [&](const char* name, float gain, auto make) {
    TSoundEvent& e = set.Add(name, TSoundKind::Footstep, gain);
    for (int take = 0; take < 2; ++take) {
      TRng rng(++seed);
      e.Takes.push_back(make(rng));
      Normalize(e.Takes.back());
    }
  };
  add("jump", 0.5f, Jump);
  add("land", 0.7f, [](TRng& rng) { return Landing(rng, 0.2); });
  add("land_heavy", 1.0f, [](TRng& rng) { return Landing(rng, 1.0); });
}
