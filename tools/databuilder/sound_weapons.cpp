// The weapons' sounds: a fire sound per class of weapon in the shop (with a
// distant version), and the handling around it: dry fire, the reload's
// stages, drawing a weapon and buying one. A shot is layered: the crack of
// the muzzle (high-passed noise), the body of the bang (darker noise), a
// falling low thump, a tail the surroundings give back, and for the
// automatic weapons the action's clank; the classes differ in every layer.
#include <cmath>

#include "sound_synth.h"

namespace {

struct TGun {
  const char* Class;
  double Length;      // seconds
  double CrackCut;    // high pass of the crack, Hz
  double CrackDecay;  // 1/s
  double BodyCut;     // low pass of the body, Hz
  double BodyDecay;
  double ThumpFrom, ThumpTo, ThumpDecay;  // Hz, Hz, 1/s
  double TailDecay;
  double Clank;       // loudness of the action's clank (0: none)
  double ClankHz;
  double Crack, Body, Thump, Tail;  // layer loudness
  double RingHz;      // a ringing part of the gun (a revolver's cylinder), 0: none
};

TSamples Shot(const TGun& g, uint32_t seed) {
  TRng rng(seed);
  // Each take differs a little in every layer, not only in its noise.
  auto jitter = [&](double v, double by) { return v * (1 + by * rng.Uniform(-1, 1)); };
  const double bodyCut = jitter(g.BodyCut, 0.05), thumpFrom = jitter(g.ThumpFrom, 0.05);
  const double crackDecay = jitter(g.CrackDecay, 0.06), tailDecay = jitter(g.TailDecay, 0.05);
  TSamples s = Silence(g.Length);
  THighPass crackFilter(g.CrackCut);
  TLowPass bodyFilter(bodyCut), tailFilter(bodyCut * 0.6);
  TBandPass clank(g.ClankHz, 9);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    phase += kTwoPi * (g.ThumpTo + (thumpFrom - g.ThumpTo) * std::exp(-t * 30)) / kSoundRate;
    const double crack = crackFilter(noise) * Decay(t, crackDecay, 0.0002);
    const double body = bodyFilter(noise) * 3 * Decay(t, g.BodyDecay);
    const double thump = std::sin(phase) * Decay(t, g.ThumpDecay, 0.002);
    const double tail = tailFilter(noise) * 4 * Decay(t - 0.02, tailDecay, 0.03);
    const double action = g.Clank > 0 ? clank(t > 0.035 && t < 0.045 ? noise : 0) * 6 * Decay(t - 0.035, 60) : 0;
    const double ring = g.RingHz > 0 ? 0.35 * (Ring(t, g.RingHz, 18) + 0.6 * Ring(t, g.RingHz * 1.52, 24)) : 0;
    s[i] = static_cast<float>(g.Crack * crack + g.Body * body + g.Thump * thump + g.Tail * tail + g.Clank * action + ring);
  }
  Normalize(s);
  return s;
}

// A short mechanical sound: a click of metal parts at hz, a rattle of noise
// around it, and an optional slide before it (seconds).
TSamples Mechanism(double hz, double slide, double rattle, uint32_t seed) {
  TRng rng(seed);
  TSamples s = Silence(slide + 0.18);
  TBandPass slideBand(hz * 0.5 * (1 + 0.1 * rng.Uniform(-1, 1)), 2), clickBand(hz, 12);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeAt(i), noise = rng.Uniform(-1, 1);
    const double sliding = t < slide ? slideBand(noise) * 0.6 * std::sin(3.14159 * t / slide) : 0;
    const double click = clickBand(noise) * 5 * Decay(t - slide, 70) + Ring(t - slide, hz * 2.1, 90) * 0.5;
    const double tail = noise * rattle * Decay(t - slide - 0.01, 40);
    s[i] = static_cast<float>(sliding + click + tail);
  }
  Normalize(s);
  return s;
}

}  // namespace

void AddWeaponSounds(TSoundSet& set) {
  // Class, length, crack (cut, decay), body (cut, decay), thump (from, to,
  // decay), tail decay, clank (loudness, Hz), layer loudness.
  const TGun guns[] = {
      {"pistol", 0.45, 2500, 140, 1400, 40, 220, 90, 30, 9, 0, 0, 0.8, 0.6, 0.5, 0.35, 0},
      {"revolver", 0.8, 1500, 90, 600, 20, 150, 45, 14, 4.5, 0, 0, 0.45, 1.0, 1.0, 0.5, 2350},
      {"machinepistol", 0.25, 4500, 220, 3000, 70, 330, 170, 50, 18, 0.5, 3800, 0.9, 0.5, 0.2, 0.15, 0},
      {"smg", 0.35, 2600, 160, 1100, 45, 220, 100, 36, 12, 1.0, 2000, 0.35, 0.8, 0.45, 0.25, 0},
      {"assault", 0.5, 3600, 130, 2400, 34, 200, 80, 26, 8, 0.3, 2600, 1.0, 0.6, 0.4, 0.35, 0},
      {"battle", 0.75, 2600, 100, 1300, 22, 170, 55, 16, 4, 0.5, 1500, 0.9, 1.0, 0.9, 0.8, 0},
      {"sniper", 1.3, 4500, 80, 1600, 18, 150, 45, 12, 3, 0, 0, 1.0, 0.9, 0.9, 0.7, 0},
      {"mg", 0.6, 1900, 110, 750, 26, 120, 45, 26, 8, 1.2, 1100, 0.6, 1.0, 1.0, 0.3, 0},
  };

  uint32_t seed = 2000;
  for (const TGun& g : guns) {
    const std::string name = std::string("fire_") + g.Class;
    TSoundEvent& fire = set.Add(name, TSoundKind::Gunfire, 1.0f);
    fire.Far = name + "_far";
    TSoundEvent& far = set.Add(name + "_far", TSoundKind::Gunfire, 0.8f);
    for (int take = 0; take < 3; ++take) {
      fire.Takes.push_back(Shot(g, ++seed));
      if (take < 2) far.Takes.push_back(Distant(fire.Takes.back(), 700 + 60 * take, ++seed));
    }
  }
  auto mechanism = [&](const std::string& name, double hz, double slide, double rattle, float gain, int takes) {
    TSoundEvent& e = set.Add(name, TSoundKind::Item, gain);
    for (int take = 0; take < takes; ++take) e.Takes.push_back(Mechanism(hz * (1 + 0.06 * take), slide, rattle, ++seed));
  };
  mechanism("dry_fire", 3400, 0, 0.05, 0.5f, 3);
  mechanism("reload_out", 1500, 0.08, 0.3, 0.6f, 2);
  mechanism("reload_in", 1100, 0.05, 0.5, 0.7f, 2);
  mechanism("reload_bolt", 1800, 0.12, 0.25, 0.7f, 2);
  mechanism("draw", 2600, 0.15, 0.15, 0.5f, 2);
  // Buying: a bright two-note chime over a rustle of the goods.
  TSoundEvent& buy = set.Add("buy", TSoundKind::Interface, 0.5f);
  for (int take = 0; take < 2; ++take) {
    TRng rng(++seed);
    TSamples s = Silence(0.45);
    TBandPass rustle(3000, 1.5);
    const double first = 1320 * (1 + 0.03 * take);
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = TimeAt(i);
      s[i] = static_cast<float>(Ring(t, first, 9) + Ring(t - 0.09, first * 1.5, 8) +
                                rustle(rng.Uniform(-1, 1)) * 0.8 * Decay(t, 12, 0.02));
    }
    Normalize(s);
    buy.Takes.push_back(s);
  }
}
