// Deterministic noise for pictures made in code.
#include "render/noise.h"

#include <cmath>

// Multiplying and xor-shifting with unsigned wraparound spreads nearby coordinates apart. The same
// x, y and seed always give the same value.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The low 24 bits divided by 2^24 give a value in [0, 1).
float Hash01(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

float ValueNoise(float x, float y, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  // The fraction goes through 3t² − 2t³, so the blend has zero slope at each lattice point and
  // shows no creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  auto corner = [&](int cx, int cy) {
    if (period > 0) {
      // For example, cx −1 with period 4 wraps to 3, so the noise tiles every period cells.
      cx = ((cx % period) + period) % period;
      cy = ((cy % period) + period) % period;
    }
    return Hash01(cx, cy, seed);
  };
  const float a = corner(x0, y0), b = corner(x0 + 1, y0), c = corner(x0, y0 + 1), d = corner(x0 + 1, y0 + 1);
  // This interpolates bilinearly between the four corner values, first along x and then along y.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave doubles the frequency and the period, which keeps the result tiling, and halves
    // the weight. Dividing by the summed weights keeps the result in [0, 1).
    sum += ValueNoise(x, y, period, seed + i * 101u) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}
