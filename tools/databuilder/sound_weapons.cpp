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
};

TSamples Shot(const TGun& g, uint32_t seed) {
  TRng rng(seed);
  // Each take differs a little in every layer, not only in its noise.
  auto jitter = [&](double v, double by) { return v * (1 + by * rng.Uniform(-1, 1)); };
  const double bodyCut = jitter(g.BodyCut, 0.1), thumpFrom = jitter(g.ThumpFrom, 0.08);
  const double crackDecay = jitter(g.CrackDecay, 0.12), tailDecay = jitter(g.TailDecay, 0.1);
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
    s[i] = static_cast<float>(g.Crack * crack + g.Body * body + g.Thump * thump + g.Tail * tail + g.Clank * action);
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
      {"pistol", 0.45, 2500, 140, 1400, 40, 220, 90, 30, 9, 0, 0, 0.8, 0.6, 0.5, 0.35},
      {"revolver", 0.8, 1800, 90, 900, 22, 160, 55, 16, 5, 0, 0, 0.7, 0.9, 0.9, 0.5},
      {"machinepistol", 0.3, 3500, 200, 2200, 60, 300, 140, 45, 14, 0.5, 3200, 0.9, 0.5, 0.3, 0.2},
      {"smg", 0.35, 2800, 170, 1600, 50, 240, 110, 38, 12, 0.6, 2500, 0.7, 0.7, 0.45, 0.25},
      {"assault", 0.55, 3000, 120, 1800, 30, 200, 75, 24, 7, 0.4, 2000, 0.9, 0.8, 0.6, 0.4},
      {"battle", 0.75, 2200, 100, 1100, 24, 170, 60, 18, 5.5, 0.5, 1500, 0.8, 1.0, 0.8, 0.5},
      {"sniper", 1.3, 4000, 80, 1500, 18, 150, 45, 12, 3, 0, 0, 1.0, 0.9, 0.9, 0.7},
      {"mg", 0.6, 2000, 110, 1000, 26, 180, 65, 20, 6, 0.9, 1200, 0.7, 1.0, 0.85, 0.45},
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
