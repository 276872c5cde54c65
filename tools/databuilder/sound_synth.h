// The pieces every synthesised sound is made of: noise, one-pole and
// resonant filters, decaying envelopes, swept oscillators, and the set of
// events that collects each event's takes with the settings the game reads
// from "sound/sounds.ini". Mono floats at kSoundRate until written as WAV.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "canvas.h"
#include "data_tree.h"

// Modest on purpose: the data build runs in every test run, and the game's
// sounds carry little above 10 kHz.
constexpr int kSoundRate = 22050;
constexpr double kTwoPi = 6.28318530717958647692;

using TSamples = std::vector<float>;

// Samples for `seconds`, all zero.
TSamples Silence(double seconds);
inline double TimeAt(size_t i) { return static_cast<double>(i) / kSoundRate; }

// One-pole filters with the cut-off in Hz; state kept between calls.
struct TLowPass {
  explicit TLowPass(double hz);
  double operator()(double x) { return y += a * (x - y); }
  double a, y = 0;
};
struct THighPass {
  explicit THighPass(double hz) : low(hz) {}
  double operator()(double x) { return x - low(x); }
  TLowPass low;
};
// A resonant band pass (biquad, constant peak gain) at hz with quality q.
struct TBandPass {
  TBandPass(double hz, double q);
  double operator()(double x);
  double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// exp(-t * rate) once t >= 0, with a linear attack over `attack` seconds.
double Decay(double t, double rate, double attack = 0.0005);
// A partial of a struck object: sin at hz decaying at rate, from t = 0.
double Ring(double t, double hz, double rate);

// Adds `add` times gain into `into` from sample offset `at` (growing it).
void MixInto(TSamples& into, const TSamples& add, size_t at = 0, double gain = 1);
// Scales to the given peak (a silent sound stays silent).
void Normalize(TSamples& s, double peak = 0.9);
// Makes a loop: the last `seam` seconds are cross-faded into the start and
// cut off, so the end runs on into the first sample without a click.
void SeamLoop(TSamples& s, double seam);
// A copy passed through the low pass and echoed: how a sound reaches from far
// away (the crack gone, the room's answer late and long).
TSamples Distant(const TSamples& near, double cutoff, uint32_t seed);

// 16-bit PCM WAV of the samples; loop adds a "smpl" chunk over the whole
// file, which is what makes the game loop it.
std::string Wav(const TSamples& samples, bool loop);

// How the game places and mixes an event (the "Kind" key); the game's
// distance model and priority follow from it.
enum class TSoundKind { Gunfire, Footstep, Impact, Voice, Item, Interface, Ambient };

struct TSoundEvent {
  std::string Name;
  TSoundKind Kind = TSoundKind::Item;
  std::vector<TSamples> Takes;
  float Gain = 1;
  float PitchSpread = 0.04f, GainSpread = 0.1f;
  bool Loop = false;
  std::string Far;  // the event heard instead from far away, or ""
};

class TSoundSet {
 public:
  TSoundEvent& Add(const std::string& name, TSoundKind kind, float gain);
  // The takes as "sound/<name>_<n>.wav" (from 1) and their description in
  // "sound/sounds.ini".
  void WriteTo(TDataTree& tree) const;

 private:
  std::deque<TSoundEvent> events;  // Add's references stay valid
};

// The families of sounds, one file each.
void AddWeaponSounds(TSoundSet& set);
void AddMovementSounds(TSoundSet& set);
void AddImpactSounds(TSoundSet& set);
void AddRoundSounds(TSoundSet& set);
void AddPlaceSounds(TSoundSet& set);
