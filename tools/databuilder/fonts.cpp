// Bitmap fonts rasterised with FreeType after the recipes the game shares
// (gui/font_raster.h): the two ".fnt" fonts (a 16 x 16 grid of 16-pixel cells
// and a width table) and the three ".fci" fonts (a grid of equal glyph
// rectangles, since the toolkit stretches every glyph to the cell of "X").
// Glyphs are white with coverage in alpha, so the text takes the colour it is
// drawn with. Every Windows-1252 character has a glyph.
#include "canvas.h"
#include "generators.h"
#include "gui/font_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::string TGA32(const TGlyphPlane& plane) {
  TCanvas c(plane.Width, plane.Height, {1, 1, 1, 0});
  for (int y = 0; y < plane.Height; ++y)
    for (int x = 0; x < plane.Width; ++x) {
      const auto& p = plane.Rgba[size_t(y) * plane.Width + x];
      c.At(x, y) = {p[0], p[1], p[2], p[3]};
    }
  return c.TGA32();
}

// ".fnt": 256 x 256 image, glyph c centred in cell (c mod 16, c div 16), and
// the 256 widths.
void BuildFnt(TDataTree& tree, const TFontRecipe& recipe) {
  TFontFace face(recipe.File, recipe.PixelSize);
  TGlyphPlane plane(256, 256);
  std::string widths(256, '\0');
  const int baseline = std::min(15 - face.Descender(), 1 + face.Ascender());
  for (int code = 32; code < 256; ++code) {
    const uint32_t cp = Cp1252ToUnicode(static_cast<uint8_t>(code));
    if (cp == 0 || code == 127 || !face.HasGlyph(cp)) continue;
    const TGlyphBitmap g = face.Render(cp);
    const int w = std::clamp(std::max(g.Advance, g.Left + g.Width), 1, 16);
    widths[code] = static_cast<char>(w);
    const int cellX = (code % 16) * 16, cellY = (code / 16) * 16;
    const float boxLeft = cellX + (16 - w) / 2.0f;
    PlaceGlyph(plane, g, boxLeft, cellY + baseline, static_cast<int>(std::floor(boxLeft)), w);
  }
  tree.Add("fonts/" + std::string(recipe.Name) + ".fnt", widths);
  tree.Add("fonts/" + std::string(recipe.Name) + ".tga", TGA32(plane));
}

void PutSingle(std::string& s, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((bits >> (8 * i)) & 255);
}

void BuildFci(TDataTree& tree, const TFontRecipe& recipe) {
  TFontFace face(recipe.File, recipe.PixelSize);
  const int S = recipe.ImageSide, cell = S / 16;
  TGlyphPlane plane(S, S);
  std::string records;
  const int lineH = face.Ascender() + face.Descender();
  for (int code = 0; code < 256; ++code) {
    const int rectL = (code % 16) * cell + (cell - recipe.RectW) / 2;
    const int rectT = (code / 16) * cell + (cell - recipe.RectH) / 2;
    PutSingle(records, static_cast<float>(rectL) / S);
    PutSingle(records, static_cast<float>(rectT) / S);
    PutSingle(records, static_cast<float>(rectL + recipe.RectW) / S);
    PutSingle(records, static_cast<float>(rectT + recipe.RectH) / S);
    const uint32_t cp = Cp1252ToUnicode(static_cast<uint8_t>(code));
    if (code < 33 || code == 127 || cp == 0 || !face.HasGlyph(cp)) continue;
    const TGlyphBitmap g = face.Render(cp);
    const int baseline = rectT + (recipe.RectH - lineH) / 2 + face.Ascender();
    PlaceGlyph(plane, g, rectL + (recipe.RectW - g.Advance) / 2.0f, baseline, rectL, recipe.RectW);
  }
  if (recipe.Weathered) Weather(plane, kWeatherSeed, 1);
  tree.Add("fonts/" + std::string(recipe.Name) + ".fci", records);
  tree.Add("fonts/" + std::string(recipe.Name) + ".tga", TGA32(plane));
}

}  // namespace

void BuildFonts(TDataTree& tree) {
  for (const TFontRecipe& recipe : FontRecipes()) recipe.IsFci ? BuildFci(tree, recipe) : BuildFnt(tree, recipe);
}
