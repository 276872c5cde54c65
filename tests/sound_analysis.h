// Measures of recorded or generated sound for the tests that judge what a
// listener hears: loudness, peaks, the share of high frequencies, and a
// spectrum in third-octave bands to tell sounds apart. Plain samples in,
// no OpenAL.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace sound_analysis {

inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

inline double Peak(const std::vector<float>& s) {
  double peak = 0;
  for (float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

// Magnitudes of the first n (a power of two) samples' spectrum, zero padded.
inline std::vector<double> Magnitudes(const std::vector<float>& s, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n && i < s.size(); ++i) a[i] = s[i];
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn = 1;
      for (size_t k = 0; k < len / 2; ++k, wn *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> m(n / 2);
  for (size_t i = 0; i < n / 2; ++i) m[i] = std::abs(a[i]);
  return m;
}

// The energy in third-octave bands from 63 Hz to 10 kHz, in dB relative to
// the whole: a shape of the sound that ignores its loudness.
inline std::vector<double> BandShape(const std::vector<float>& s, int rate) {
  constexpr size_t kN = 16384;
  const std::vector<double> m = Magnitudes(s, kN);
  std::vector<double> bands;
  double total = 1e-20;
  for (double f = 63; f < 10000 && f < rate / 2.0; f *= std::pow(2.0, 1.0 / 3)) {
    const size_t from = static_cast<size_t>(f / rate * kN), to = static_cast<size_t>(f * std::pow(2.0, 1.0 / 3) / rate * kN);
    double e = 1e-20;
    for (size_t i = from; i < to && i < m.size(); ++i) e += m[i] * m[i];
    bands.push_back(e);
    total += e;
  }
  for (double& b : bands) b = 10 * std::log10(b / total);
  return bands;
}

// The loudness over time in windows of 30 ms up to `seconds`, in dB below
// the loudest window: how a sound starts, rings and dies away.
inline std::vector<double> EnvelopeShape(const std::vector<float>& s, int rate, double seconds) {
  const size_t window = static_cast<size_t>(rate * 0.03);
  std::vector<double> e;
  double most = 1e-20;
  for (size_t at = 0; at < static_cast<size_t>(seconds * rate); at += window) {
    e.push_back(Rms(s, at, at + window) + 1e-10);
    most = std::max(most, e.back());
  }
  for (double& v : e) v = 20 * std::log10(v / most);
  return e;
}

// The mean difference of two band shapes in dB (bands that are below -60 dB
// in both count as equal, silence is silence).
inline double ShapeDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::fabs(std::max(a[i], -60.0) - std::max(b[i], -60.0));
  return sum / static_cast<double>(std::min(a.size(), b.size()));
}

// The share of the energy above hz (0..1).
inline double HighShare(const std::vector<float>& s, int rate, double hz) {
  constexpr size_t kN = 32768;
  double high = 0, all = 1e-20;
  for (size_t start = 0; start < s.size(); start += kN) {
    std::vector<float> part(s.begin() + static_cast<std::ptrdiff_t>(start),
                            s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), start + kN)));
    const std::vector<double> m = Magnitudes(part, kN);
    for (size_t i = 0; i < m.size(); ++i) {
      const double e = m[i] * m[i];
      all += e;
      if (static_cast<double>(i) * rate / kN >= hz) high += e;
    }
  }
  return high / all;
}

}  // namespace sound_analysis
