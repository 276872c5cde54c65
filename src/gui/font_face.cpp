// FreeType faces and their glyphs.
#include "gui/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

struct TFontFace::TImpl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TFontFace::TFontFace(const std::string& fileName, int pixelHeight) : impl(std::make_unique<TImpl>()) {
  const std::string path = "/usr/share/fonts/truetype/" + fileName;
  // Each face starts its own FreeType library, which the destructor releases after the face; a
  // nonzero result from FreeType means failure.
  if (FT_Init_FreeType(&impl->library)) throw std::runtime_error("FreeType cannot start");
  if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face)) {
    // A constructor that throws runs no destructor, so the library started above is released here
    // before the error leaves.
    FT_Done_FreeType(impl->library);
    throw std::runtime_error("font missing (install fonts-dejavu-core): " + path);
  }
  // A width of 0 makes FreeType take the width from the height.
  FT_Set_Pixel_Sizes(impl->face, 0, pixelHeight);
}

TFontFace::~TFontFace() {
  FT_Done_Face(impl->face);
  FT_Done_FreeType(impl->library);
}

bool TFontFace::HasGlyph(uint32_t codePoint) const { return FT_Get_Char_Index(impl->face, codePoint) != 0; }

TGlyphBitmap TFontFace::Render(uint32_t codePoint) const {
  TGlyphBitmap g;
  // On a load error the glyph stays empty, with zero size and zero advance, so TextWidth adds
  // nothing for it.
  if (FT_Load_Char(impl->face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return g;
  const FT_GlyphSlot slot = impl->face->glyph;
  g.Width = static_cast<int>(slot->bitmap.width);
  g.Height = static_cast<int>(slot->bitmap.rows);
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  // Advances are 26.6 fixed point, and the shift drops the fraction: 832 becomes 13 pixels.
  g.Advance = static_cast<int>(slot->advance.x >> 6);
  g.Coverage.resize(static_cast<size_t>(g.Width) * g.Height);
  // Source rows lie pitch bytes apart and may be padded; Coverage packs them Width apart.
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      g.Coverage[static_cast<size_t>(y) * g.Width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
  return g;
}

int TFontFace::Ascender() const { return static_cast<int>(impl->face->size->metrics.ascender >> 6); }
// FreeType's descender is negative, and the negation makes it positive: -256 gives 4.
int TFontFace::Descender() const { return static_cast<int>(-(impl->face->size->metrics.descender >> 6)); }

int TFontFace::TextWidth(const std::string& text) const {
  int w = 0;
  for (unsigned char c : text) w += Render(Cp1252ToUnicode(c)).Advance;
  return w;
}

uint32_t Cp1252ToUnicode(uint8_t c) {
  static const uint16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // In Windows-1252 only the bytes 0x80 to 0x9F differ from the code points of the same value, so
  // every other byte maps to itself.
  if (c >= 0x80 && c < 0xA0) return k80[c - 0x80];
  return c;
}
