// Lettering in pictures.
#include "glyphs.h"

void DrawText(const TFontFace& face, TCanvas& canvas, int x, int baseline, const std::string& text,
              const TRGBA& colour) {
  for (unsigned char c : text) {
    // Each byte is read as Windows-1252 and mapped to Unicode before rendering.
    const TGlyphBitmap g = face.Render(Cp1252ToUnicode(c));
    for (int gy = 0; gy < g.Height; ++gy)
      for (int gx = 0; gx < g.Width; ++gx)
        canvas.Blend(x + g.Left + gx, baseline - g.Top + gy, colour, g.Coverage[static_cast<size_t>(gy) * g.Width + gx] / 255.0f);
    x += g.Advance;
  }
}
