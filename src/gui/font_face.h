// Text rasterised with FreeType from the free fonts Debian ships: the data
// builder's font images and lettering, and the game's glyphs at the size the
// screen shows them. Font files are found below /usr/share/fonts
// (fonts-dejavu-core).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TGlyphBitmap {
  int Width = 0, Height = 0;  // coverage bitmap size
  int Left = 0, Top = 0;      // offset of the bitmap from the pen, top above the baseline
  int Advance = 0;            // pixels
  std::vector<uint8_t> Coverage;
};

class TFontFace {
 public:
  // fileName below /usr/share/fonts/truetype/, e.g. "dejavu/DejaVuSans.ttf".
  // Throws std::runtime_error naming the file when it cannot be opened.
  TFontFace(const std::string& fileName, int pixelHeight);
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  bool HasGlyph(uint32_t codePoint) const;
  TGlyphBitmap Render(uint32_t codePoint) const;
  int Ascender() const;   // pixels above the baseline
  int Descender() const;  // pixels below (positive)
  // Pixels a line of text (Windows-1252 bytes) advances.
  int TextWidth(const std::string& text) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl;
};

// The Unicode code point of a Windows-1252 byte (0 for the five unused codes).
uint32_t Cp1252ToUnicode(uint8_t c);
