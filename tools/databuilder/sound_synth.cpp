// The synthesis pieces and the WAV and sounds.ini writers.
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TSamples Silence(double seconds) { return TSamples(static_cast<size_t>(seconds * kSoundRate), 0.0f); }

// The coefficient a = 1 - exp(-2π·hz/rate) sets how far each call moves y toward the input; at
// 1000 Hz, w ≈ 0.285 and a ≈ 0.248, so y closes about a quarter of the gap per sample.
TLowPass::TLowPass(double hz) : a(1 - std::exp(-kTwoPi * hz / kSoundRate)) {}

// Band-pass biquad coefficients divided through by a0, so the recurrence needs no a0; the b1 term
// is zero for this shape, so only b0 and b2 are kept.
TBandPass::TBandPass(double hz, double q) {
  const double w = kTwoPi * hz / kSoundRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  b0 = alpha / a0;
  b2 = -alpha / a0;
  a1 = -2 * std::cos(w) / a0;
  a2 = (1 - alpha) / a0;
}

double TBandPass::operator()(double x) {
  // Direct form I: the output uses the two previous inputs and outputs, so the shift below must
  // come after y is computed.
  const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1, x1 = x, y2 = y1, y1 = y;
  return y;
}

// Zero before t = 0, so callers start a layer late by passing a shifted t; with attack 0.0005 at t
// = 0.00025 the result is exp(-t·rate)·0.5.
double Decay(double t, double rate, double attack) {
  if (t < 0) return 0;
  return std::exp(-t * rate) * (t < attack ? t / attack : 1);
}

double Ring(double t, double hz, double rate) { return t < 0 ? 0 : std::sin(kTwoPi * hz * t) * std::exp(-t * rate); }

void MixInto(TSamples& into, const TSamples& add, size_t at, double gain) {
  // Grows with zeros only when add runs past the end, keeping what is there: into of 100 samples
  // plus 50 at offset 80 becomes 130.
  if (into.size() < at + add.size()) into.resize(at + add.size(), 0.0f);
  for (size_t i = 0; i < add.size(); ++i) into[at + i] += static_cast<float>(add[i] * gain);
}

void Normalize(TSamples& s, double peak) {
  float most = 0;
  for (float v : s) most = std::max(most, std::fabs(v));
  // An empty or silent buffer is left untouched, which also avoids dividing by zero.
  if (most <= 0) return;
  for (float& v : s) v = static_cast<float>(v * peak / most);
}

void SeamLoop(TSamples& s, double seam) {
  // The seam is capped at half the length so the faded head and the cut tail never overlap; a seam
  // of zero skips the loop and cuts nothing.
  const size_t n = std::min(s.size() / 2, static_cast<size_t>(seam * kSoundRate));
  const size_t keep = s.size() - n;
  for (size_t i = 0; i < n; ++i) {
    const double w = static_cast<double>(i) / n;
    // At i = 0 the weight is 0, so the first sample becomes the tail's first sample s[keep], and
    // playback wrapping from s[keep-1] runs straight on.
    s[i] = static_cast<float>(s[i] * w + s[keep + i] * (1 - w));
  }
  s.resize(keep);
}

TSamples Distant(const TSamples& near, double cutoff, uint32_t seed) {
  TRng rng(seed);
  // Two low passes in series, the second at 0.7 times the cut-off, darken the copy more than one
  // would.
  TLowPass low(cutoff), lower(cutoff * 0.7);
  TSamples dry(near.size());
  for (size_t i = 0; i < near.size(); ++i) dry[i] = static_cast<float>(lower(low(near[i])));
  // Echoes off far walls: a few late, quieter, darker copies.
  TSamples out = dry;
  // The first echo comes at 0.09 s with gain 0.55; each next is 0.07 s plus a random part later
  // and 0.6 times as loud (0.55, 0.33, 0.198…), and MixInto lengthens out past the input.
  double delay = 0.09, gain = 0.55;
  for (int echo = 0; echo < 5; ++echo) {
    MixInto(out, dry, static_cast<size_t>(delay * kSoundRate), gain);
    delay += 0.07 + 0.08 * rng.Uniform();
    gain *= 0.6;
  }
  Normalize(out);
  return out;
}

namespace {

// Little-endian byte order, as RIFF requires.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

const char* KindName(TSoundKind kind) {
  switch (kind) {
    case TSoundKind::Gunfire: return "gunfire";
    case TSoundKind::Footstep: return "footstep";
    case TSoundKind::Impact: return "impact";
    case TSoundKind::Voice: return "voice";
    case TSoundKind::Item: return "item";
    case TSoundKind::Interface: return "interface";
    case TSoundKind::Ambient: return "ambient";
  }
  return "item";
}

}  // namespace

std::string Wav(const TSamples& samples, bool loop) {
  std::string data;
  for (float v : samples)
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000))));
  std::string fmt;
  Put16(fmt, 1);  // PCM
  Put16(fmt, 1);  // mono
  Put32(fmt, kSoundRate);
  // Byte rate and block align follow from mono 16-bit: two bytes per sample.
  Put32(fmt, kSoundRate * 2);
  Put16(fmt, 2);
  Put16(fmt, 16);
  std::string body = "WAVEfmt ";
  Put32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  Put32(body, static_cast<uint32_t>(data.size()));
  body += data;
  if (loop) {
    // smpl: manufacturer, product, sample period (ns), MIDI unity note, pitch
    // fraction, SMPTE format and offset, loop count, sampler data size, then
    // one loop record: id, type (0 forward), start, end, fraction, play count
    // (0 endless).
    std::string smpl;
    for (uint32_t v : {0u, 0u, 1000000000u / kSoundRate, 60u, 0u, 0u, 0u, 1u, 0u}) Put32(smpl, v);
    for (uint32_t v : {0u, 0u, 0u, static_cast<uint32_t>(samples.size() - 1), 0u, 0u}) Put32(smpl, v);
    body += "smpl";
    Put32(body, static_cast<uint32_t>(smpl.size()));
    body += smpl;
  }
  std::string file = "RIFF";
  // The RIFF size counts every byte after this field, including "WAVE".
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

TSoundEvent& TSoundSet::Add(const std::string& name, TSoundKind kind, float gain) {
  // Add does not look for an existing name, so a repeated name appends a second event.
  TSoundEvent& e = events.emplace_back();
  e.Name = name;
  e.Kind = kind;
  e.Gain = gain;
  return e;
}

void TSoundSet::WriteTo(TDataTree& tree) const {
  std::string ini =
      "; The game's sound events: each plays one of its takes (sound/<event>_<n>.wav) at random,\r\n"
      "; with the pitch and gain spread given; Kind decides how far it carries and how it is mixed.\r\n";
  for (const TSoundEvent& e : events) {
    for (size_t i = 0; i < e.Takes.size(); ++i)
      tree.Add("sound/" + e.Name + "_" + std::to_string(i + 1) + ".wav", Wav(e.Takes[i], e.Loop));
    char line[200];
    std::snprintf(line, sizeof line, "[%s]\r\nTakes=%zu\r\nKind=%s\r\nGain=%g\r\nPitchSpread=%g\r\nGainSpread=%g\r\n",
                  e.Name.c_str(), e.Takes.size(), KindName(e.Kind), e.Gain, e.PitchSpread, e.GainSpread);
    ini += line;
    if (e.Loop) ini += "Loop=1\r\n";
    if (!e.Far.empty()) ini += "Far=" + e.Far + "\r\n";
  }
  tree.Add("sound/sounds.ini", ini);
}
