// The fonts' recipes, glyph placement and wear, and the atlas made at the
// screen's size.
#include "gui/font_raster.h"

#include "render/noise.h"

#include <algorithm>
#include <bit>
#include <cmath>

const std::vector<TFontRecipe>& FontRecipes() {
  // Cell heights of ".fci" images are in units of 1/512 of the image: 24 gives
  // 14-pixel lines at the scale 0.6 the game loads verdana12 with; 30 gives
  // couriernew48 14 pixels at 0.45 (menu entries 20 pixels apart), 75 at 2.5.
  static const std::vector<TFontRecipe> recipes = {
      {"arial10", "dejavu/DejaVuSans.ttf", 12, false},
      {"bodini10", "dejavu/DejaVuSerif.ttf", 12, false},
      {"verdana12", "dejavu/DejaVuSans.ttf", 19, true, 512, 14, 24},
      {"couriernew48", "dejavu/DejaVuSansMono.ttf", 50, true, 1024, 36, 60},
      {"brokenghost36", "dejavu/DejaVuSans-Bold.ttf", 54, true, 1024, 42, 64, true},
  };
  // The recipes are built once and never changed, so the pointers FindFontRecipe returns into this
  // vector stay valid.
  return recipes;
}

const TFontRecipe* FindFontRecipe(const std::string& fileName) {
  std::string path = fileName;
  // Backslashes become slashes, so "data\fonts\arial10.fnt" matches the made path.
  std::replace(path.begin(), path.end(), '\\', '/');
  for (const TFontRecipe& r : FontRecipes()) {
    const std::string made = std::string("data/fonts/") + r.Name + (r.IsFci ? ".fci" : ".fnt");
    // The path must equal the made path or end with it after a slash, so
    // "mydata/fonts/arial10.fnt" does not match; the extension comes from IsFci, so "arial10.fci"
    // finds nothing.
    if (path == made || path.ends_with("/" + made)) return &r;
  }
  return nullptr;
}

void PlaceGlyph(TGlyphPlane& plane, const TGlyphBitmap& g, float penX, int baseline, int boxLeft, int boxW) {
  const float inkLeft = penX + g.Left;
  float squeeze = 1, x0 = inkLeft;
  // Ink wider than the box is squeezed to the box's width and starts at its left: 20 columns in a
  // 16-pixel box give squeeze 0.8 and 16 output columns.
  if (g.Width > boxW) {
    squeeze = static_cast<float>(boxW) / g.Width;
    x0 = static_cast<float>(boxLeft);
  } else {
    // Narrower ink keeps its pen position unless that would leave the box, and then moves just far
    // enough to fit.
    x0 = std::clamp(inkLeft, static_cast<float>(boxLeft), static_cast<float>(boxLeft + boxW - g.Width));
  }
  const int outW = static_cast<int>(std::ceil(g.Width * squeeze));
  for (int gy = 0; gy < g.Height; ++gy)
    for (int ox = 0; ox < outW; ++ox) {
      // Average the source columns this output column covers.
      const float s0 = ox / squeeze, s1 = (ox + 1) / squeeze;
      float sum = 0, weight = 0;
      for (int sx = static_cast<int>(s0); sx < std::min(static_cast<float>(g.Width), std::ceil(s1)); ++sx) {
        // Each source column is weighted by its overlap with the output column's span: with
        // squeeze 0.8, output column 1 spans 1.25 to 2.5, giving source column 1 weight 0.75 and
        // column 2 weight 0.5.
        const float w = std::min(s1, sx + 1.0f) - std::max(s0, static_cast<float>(sx));
        sum += w * g.Coverage[static_cast<size_t>(gy) * g.Width + sx];
        weight += w;
      }
      if (weight <= 0) continue;
      const float cov = sum / weight / 255.0f;
      const int px = static_cast<int>(std::floor(x0)) + ox, py = baseline - g.Top + gy;
      if (px < 0 || py < 0 || px >= plane.Width || py >= plane.Height) continue;
      float& a = plane.At(px, py)[3];
      // Only alpha is written, so the plane keeps its white colour, and the maximum keeps the
      // stronger coverage where ink overlaps.
      a = std::max(a, cov);
    }
}

void Weather(TGlyphPlane& plane, uint32_t seed, float unit) {
  const int w = plane.Width, h = plane.Height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float& a = plane.At(x, y)[3];
      // Noise coordinates are in pixels of the data tree's image, so the wear keeps its size
      // relative to the letters at any unit.
      const float u = x / unit, v = y / unit;
      const float wear = Fbm(u / 9.0f, v / 9.0f, 0, 3, seed);
      const float crack = std::fabs(ValueNoise(u / 5.0f + v / 17.0f, v / 5.0f, 0, seed + 3) - 0.5f);
      // Value noise near 0.5 marks thin crack lines, where 85% of the ink is taken away.
      if (crack < 0.03f) a *= 0.15f;
      // Wear of 0.3 or below keeps 35% of the ink, and the share rises to all of it at about 0.6.
      a *= std::clamp(0.35f + (wear - 0.3f) * 2.2f, 0.35f, 1.0f);
    }
  // The rim takes the largest alpha among the offsets in a square of half-side reach whose squared
  // length is at most 10 unit²; at unit 1 reach is 3, so (3,1) counts and (3,3) does not.
  const int reach = static_cast<int>(std::ceil(3 * unit));
  const float limit = 10 * unit * unit;
  // The rim goes into its own buffer, so the search reads the worn alpha and not rim values
  // already written.
  std::vector<float> rim(plane.Rgba.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float a = 0;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h && dx * dx + dy * dy <= limit) a = std::max(a, plane.At(sx, sy)[3]);
        }
      rim[size_t(y) * w + x] = a * 0.8f;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<float, 4>& p = plane.At(x, y);
      // Ink lies over the rim: ink 0.5 on rim 0.8 gives alpha 0.9 and colour 0.56.
      const float ink = p[3], a = ink + rim[size_t(y) * w + x] * (1 - ink);
      // White ink over the near-black rim, the colour un-premultiplied.
      const float c = a > 0 ? ink / a : 1;
      p = {c, c * 0.97f, c * 0.92f, a};
    }
}

namespace {
struct TQuadSize {
  float W, H;
};
TQuadSize QuadSize(const TGlyphQuad& q) {
  // The size comes from the extremes of the corners, whatever order the corners are in.
  const auto [x0, x1] = std::minmax_element(q.X, q.X + 4);
  const auto [y0, y1] = std::minmax_element(q.Y, q.Y + 4);
  return {*x1 - *x0, *y1 - *y0};
}
}  // namespace

bool RasteriseFont(const TFontRecipe& recipe, const TGlyphLayout& layout, float scale, int maxSide,
                   TFontAtlas& atlas, std::string& why) {
  // Every box as many pixels as its quad covers.
  std::array<std::array<int, 2>, 256> sizes{};
  int tallest = 1, widest = 1;
  for (int c = 0; c < 256; ++c) {
    const TQuadSize q = QuadSize(layout[c]);
    // Every box is at least 1 pixel on a side, so even an empty quad gets a place.
    sizes[c] = {std::max(1, static_cast<int>(std::lround(q.W * scale))),
                std::max(1, static_cast<int>(std::lround(q.H * scale)))};
    tallest = std::max(tallest, sizes[c][1]);
    widest = std::max(widest, sizes[c][0]);
  }
  // Pixels per pixel of the data tree's image, for the face's size and the wear.
  const float unit = recipe.IsFci ? float(tallest) / recipe.RectH : scale;
  // A weathered glyph's rim must not reach its neighbour's box.
  const int pad = 1 + (recipe.Weathered ? static_cast<int>(std::ceil(3 * unit)) : 0);
  double area = 0;
  // The padded box areas give the side of a square; 15% slack and the widest box set its lower
  // bound, and bit_ceil rounds it up, so an area of 40000 gives 230 and then 256.
  for (const auto& s : sizes) area += double(s[0] + pad) * (s[1] + pad);
  const int width = static_cast<int>(std::bit_ceil(static_cast<unsigned>(
      std::max<double>(widest + 2 * pad, std::sqrt(area) * 1.15))));
  int x = pad, y = pad, rowHeight = 0;
  for (int c = 0; c < 256; ++c) {
    // Boxes fill rows left to right in code order; a box that would pass the right edge starts a
    // new row below the tallest box of the current row.
    if (x + sizes[c][0] + pad > width) {
      x = pad;
      y += rowHeight + pad;
      rowHeight = 0;
    }
    atlas.Boxes[c] = {x, y, x + sizes[c][0], y + sizes[c][1]};
    x += sizes[c][0] + pad;
    rowHeight = std::max(rowHeight, sizes[c][1]);
  }
  // Height is rounded up to a power of two as well, and it is checked against maxSide before any
  // glyph is drawn.
  const int height = static_cast<int>(std::bit_ceil(static_cast<unsigned>(y + rowHeight + pad)));
  if (width > maxSide || height > maxSide) {
    why = "its glyphs need " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  try {
    // The face grows with unit: 19 pixels at unit 2 become 38.
    const TFontFace face(recipe.File, std::max(1, static_cast<int>(std::lround(recipe.PixelSize * unit))));
    atlas.Plane = TGlyphPlane(width, height);
    const int lineHeight = face.Ascender() + face.Descender();
    // .fci fonts leave code 32 empty, while .fnt fonts start there; DEL, the five unused
    // Windows-1252 codes and characters the face lacks keep empty boxes.
    for (int c = recipe.IsFci ? 33 : 32; c < 256; ++c) {
      const uint32_t cp = Cp1252ToUnicode(static_cast<uint8_t>(c));
      if (c == 127 || cp == 0 || !face.HasGlyph(cp)) continue;
      const TGlyphBitmap g = face.Render(cp);
      const auto& [left, top, right, bottom] = atlas.Boxes[c];
      const int boxW = right - left, boxH = bottom - top;
      // For .fci fonts the advance is centred in the box, and so is the line of ascender plus
      // descender, so a box 20 wide with an advance of 12 puts the pen 4 pixels in; for .fnt fonts
      // the baseline lies the rounded unit plus the ascender below the box top, moved up if the
      // descender would pass the box's last row.
      if (recipe.IsFci)  // centred in the cell, as the data builder centres it in the rectangle
        PlaceGlyph(atlas.Plane, g, left + (boxW - g.Advance) / 2.0f, top + (boxH - lineHeight) / 2 + face.Ascender(),
                   left, boxW);
      else  // from the cell's left, the baseline where the 16-pixel cell has it
        PlaceGlyph(atlas.Plane, g, float(left),
                   top + std::min(boxH - 1 - face.Descender(), static_cast<int>(std::lround(unit)) + face.Ascender()),
                   left, boxW);
    }
  } catch (const std::exception& e) {
    // atlas.Boxes are already filled when the face fails, but the plane is only replaced once the
    // face has opened.
    why = e.what();
    return false;
  }
  // Wear and rim run once every glyph is placed, and the pad keeps each rim within the spacing of
  // its own box.
  if (recipe.Weathered) Weather(atlas.Plane, kWeatherSeed, unit);
  return true;
}

void PointGlyphsAt(const TFontAtlas& atlas, TGlyphLayout& layout) {
  const float w = float(atlas.Plane.Width), h = float(atlas.Plane.Height);
  for (int c = 0; c < 256; ++c) {
    TGlyphQuad& q = layout[c];
    const auto& [left, top, right, bottom] = atlas.Boxes[c];
    const float minX = *std::min_element(q.X, q.X + 4), minY = *std::min_element(q.Y, q.Y + 4);
    for (int i = 0; i < 4; ++i) {
      // Corners at the smallest X take the box's left edge and the rest take its right edge, and Y
      // works the same way with top and bottom, so a quad keeps its orientation; dividing by the
      // plane size gives coordinates from 0 to 1.
      q.U[i] = (q.X[i] <= minX ? left : right) / w;
      q.V[i] = (q.Y[i] <= minY ? top : bottom) / h;
    }
  }
}
