/*
 * Implements a float RGBA canvas stored row by row, with colour helpers, antialiased shapes,
 * bevels and export to image bytes. Disc, Ring, Line and Draw all pass each pixel through Blend,
 * which clips to the canvas and composites source-over with straight alpha. FillRect and Bevel
 * write pixels directly. Image turns the floats into clamped, rounded bytes for the BMP, TGA and
 * JPEG encoders. TRng is a xorshift generator.
 */
#include "canvas.h"

#include "render/image_writers.h"
#include "render/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

TRGBA Mix(const TRGBA& x, const TRGBA& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
TRGBA Scale(const TRGBA& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
TRGBA Hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

TCanvas::TCanvas(int width, int height, TRGBA fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

void TCanvas::FillRect(int x0, int y0, int x1, int y1, const TRGBA& c) {
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) At(x, y) = c;
}

void TCanvas::Blend(int x, int y, const TRGBA& c, float t) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // The colour's own alpha scales the coverage, so a half-transparent colour at full coverage
  // blends at 0.5.
  t = std::clamp(t * c.a, 0.0f, 1.0f);
  TRGBA& d = At(x, y);
  // Source-over alpha: t = 0.5 over a pixel of alpha 0.5 gives 0.5 + 0.25 = 0.75.
  const float outA = t + d.a * (1 - t);
  // When both source and pixel are fully transparent, the pixel is left as it was and nothing is
  // divided by zero.
  if (outA <= 0) return;
  d.r = (c.r * t + d.r * d.a * (1 - t)) / outA;
  d.g = (c.g * t + d.g * d.a * (1 - t)) / outA;
  d.b = (c.b * t + d.b * d.a * (1 - t)) / outA;
  d.a = outA;
}

void TCanvas::Disc(float cx, float cy, float radius, const TRGBA& c) {
  // The box reaches two pixels past the radius, so the one-pixel antialiased edge always fits
  // inside it.
  for (int y = static_cast<int>(cy - radius - 2); y <= cy + radius + 2; ++y)
    for (int x = static_cast<int>(cx - radius - 2); x <= cx + radius + 2; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Coverage falls from 1 to 0 across one pixel: a pixel centre exactly at the radius gets
      // 0.5.
      Blend(x, y, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
}

void TCanvas::Ring(float cx, float cy, float radius, float width, const TRGBA& c) {
  for (int y = static_cast<int>(cy - radius - width - 2); y <= cy + radius + width + 2; ++y)
    for (int x = static_cast<int>(cx - radius - width - 2); x <= cx + radius + width + 2; ++x) {
      // Distance from the circle's line. Coverage is 0.5 at width/2 from it.
      const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius);
      Blend(x, y, c, std::clamp(width / 2 - d + 0.5f, 0.0f, 1.0f));
    }
}

void TCanvas::Line(float x0, float y0, float x1, float y1, float width, const TRGBA& c) {
  // len2 has a floor, so a zero-length line still divides by a nonzero value and draws a round
  // dot.
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  const int minX = static_cast<int>(std::min(x0, x1) - width - 2), maxX = static_cast<int>(std::max(x0, x1) + width + 2);
  const int minY = static_cast<int>(std::min(y0, y1) - width - 2), maxY = static_cast<int>(std::max(y0, y1) + width + 2);
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const float px0 = x + 0.5f - x0, py0 = y + 0.5f - y0;
      // Projects the pixel centre onto the segment and clamps to its ends, which gives the line
      // round caps.
      const float t = std::clamp((px0 * dx + py0 * dy) / len2, 0.0f, 1.0f);
      const float d = std::hypot(px0 - t * dx, py0 - t * dy);
      Blend(x, y, c, std::clamp(width / 2 - d + 0.5f, 0.0f, 1.0f));
    }
}

void TCanvas::Bevel(int x0, int y0, int x1, int y1, int size, float strength, bool sunken) {
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
      // The right and bottom distances are measured from the last pixel inside the rectangle,
      // since x1 and y1 are exclusive.
      const int dl = x - x0, dt = y - y0, dr = x1 - 1 - x, db = y1 - 1 - y;
      const int edge = std::min(std::min(dl, dt), std::min(dr, db));
      if (edge >= size) continue;
      // Light from the top left: top and left edges lit, the others in shade.
      float light = (std::min(dl, dt) <= std::min(dr, db)) ? 1.0f : -1.0f;
      if (sunken) light = -light;
      // Linear fade inward: with size 4 and strength 0.8, edge 0 mixes 0.8 toward white or black
      // and edge 2 mixes 0.4.
      const float fall = strength * (1.0f - static_cast<float>(edge) / size);
      TRGBA& p = At(x, y);
      // The target keeps the pixel's alpha, so a bevel changes only shading and never
      // transparency.
      const TRGBA target = light > 0 ? TRGBA{1, 1, 1, p.a} : TRGBA{0, 0, 0, p.a};
      p = Mix(p, target, fall);
    }
}

void TCanvas::Draw(const TCanvas& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy)
    for (int sx = 0; sx < src.w; ++sx) Blend(x + sx, y + sy, src.At(sx, sy), 1);
}

// 0.5 maps to lround(127.5) = 128. Values outside 0..1 clamp to 0 or 255.
static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TPixelImage TCanvas::Image(int channels) const {
  TPixelImage image;
  image.Width = w;
  image.Height = h;
  image.Channels = channels;
  image.Pixels.reserve(static_cast<size_t>(w) * h * channels);
  for (const TRGBA& p : px) {
    image.Pixels.insert(image.Pixels.end(), {Byte(p.r), Byte(p.g), Byte(p.b)});
    if (channels == 4) image.Pixels.push_back(Byte(p.a));
  }
  return image;
}

std::string TCanvas::BMP() const { return EncodeBMP(Image(3)); }
std::string TCanvas::TGA24() const { return EncodeTGA(Image(3)); }
std::string TCanvas::TGA32() const { return EncodeTGA(Image(4)); }

std::string TCanvas::JPEG(int quality) const {
  std::string out, why;
  // Encoder failure throws with the encoder's own message instead of returning empty data.
  if (!EncodeJPEG(Image(3), quality, out, why)) throw std::runtime_error("JPEG encoding failed: " + why);
  return out;
}

// A state of zero would stay zero forever.
uint32_t TRng::Next() {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// The low 24 bits divided by 2^24 are exact in a float, so the result lies in [lo, hi).
float TRng::Uniform(float lo, float hi) { return lo + (hi - lo) * ((Next() & 0xFFFFFF) / 16777216.0f); }
