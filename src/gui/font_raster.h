// How the fonts of the data tree are made from free fonts, shared by the data
// builder, which makes each font's image once, and the game, which makes the
// same glyphs again at the size the screen shows them: the image in the data
// tree serves one size, and magnified or shrunk it blurs.
#pragma once
#include "gui/font.h"
#include "gui/font_face.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TFontRecipe {
  const char* Name;  // base name in data/fonts/
  const char* File;  // below /usr/share/fonts/truetype/
  int PixelSize;     // FreeType's size for the data tree's image
  bool IsFci;
  // ".fci": the square image and each glyph's rectangle, centred in its cell
  // of a 16 x 16 grid. ".fnt" images are 256 x 256 with 16-pixel cells.
  int ImageSide = 256, RectW = 16, RectH = 16;
  bool Weathered = false;  // worn letters on a dark rim, for the HUD
};

// Every font the data tree holds.
const std::vector<TFontRecipe>& FontRecipes();
// The recipe of a font file of the data tree ("data\fonts\couriernew48.fci"),
// or null for any other font, which is drawn from its own image.
const TFontRecipe* FindFontRecipe(const std::string& fileName);

// Glyph ink: white, or for weathered fonts light letters on a dark rim, with
// coverage in alpha. Rows top first.
struct TGlyphPlane {
  TGlyphPlane(int width, int height) : Width(width), Height(height), Rgba(size_t(width) * height, {1, 1, 1, 0}) {}
  int Width, Height;
  std::vector<std::array<float, 4>> Rgba;
  std::array<float, 4>& At(int x, int y) { return Rgba[size_t(y) * Width + x]; }
};

// Copies a glyph's coverage with its pen at (penX, baseline); squeezes it
// horizontally when its ink would leave the box [boxLeft, boxLeft + boxW).
void PlaceGlyph(TGlyphPlane& plane, const TGlyphBitmap& g, float penX, int baseline, int boxLeft, int boxW);
// Cracks and worn patches take ink away, then a dark rim is laid under the
// letters so they read on bright and dark scenes alike. unit: pixels of the
// plane per pixel of the data tree's image, so wear and rim keep their size
// relative to the letters.
void Weather(TGlyphPlane& plane, uint32_t seed, float unit);
inline constexpr uint32_t kWeatherSeed = 977;

// A font's glyphs made for quads `scale` pixels per unit of the layout: one
// box per character code, as many pixels as its quad covers on screen.
struct TFontAtlas {
  TGlyphPlane Plane{1, 1};
  std::array<std::array<int, 4>, 256> Boxes{};  // left, top, right, bottom in pixels
};
// False (with why) when the free font cannot be opened or the atlas would
// exceed maxSide pixels on a side.
bool RasteriseFont(const TFontRecipe& recipe, const TGlyphLayout& layout, float scale, int maxSide,
                   TFontAtlas& atlas, std::string& why);
// Points every glyph's quad at its box of the atlas (texture rows top first),
// leaving where the quads land unchanged.
void PointGlyphsAt(const TFontAtlas& atlas, TGlyphLayout& layout);
