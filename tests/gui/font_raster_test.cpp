// Glyphs made again at the screen's size: every glyph's box is as many pixels
// as its quad covers, the letters carry ink inside their own box only, and
// the quads keep their place while their texture coordinates move.
#include "gui/font.h"
#include "gui/font_raster.h"

#include <gtest/gtest.h>

TEST(FontRaster, GlyphsAreMadeAtThePixelsTheirQuadsCover) {
  // The data tree's couriernew48 (glyph rectangles of 36 x 60 in 1024) as the game loads it at 0.45.
  const TFontRecipe* recipe = FindFontRecipe("data\\fonts\\couriernew48.fci");
  ASSERT_NE(recipe, nullptr);
  EXPECT_EQ(FindFontRecipe("elsewhere/couriernew48.fci"), nullptr);  // only the data tree's own
  TFontGlyphs glyphs;
  glyphs.IsFci = true;
  for (int c = 0; c < 256; ++c) {
    const float left = (c % 16) / 16.0f, top = (c / 16) / 16.0f;
    glyphs.Rects[c] = {left, top, left + 36 / 1024.0f, top + 60 / 1024.0f};
  }
  int32_t charWidth = 0, charHeight = 0;
  FciCellSize(glyphs, 0.45f, charWidth, charHeight);
  TGlyphLayout layout;
  BuildGlyphLayout(glyphs, charWidth, charHeight, layout);
  for (float scale : {1.0f, 1.8f, 2.4f}) {
    SCOPED_TRACE(scale);
    TFontAtlas atlas;
    std::string why;
    ASSERT_TRUE(RasteriseFont(*recipe, layout, scale, 16384, atlas, why)) << why;
    const auto& box = atlas.Boxes['X'];
    EXPECT_EQ(box[2] - box[0], std::lround(charWidth * scale));
    EXPECT_EQ(box[3] - box[1], std::lround(charHeight * scale));
    // Ink inside the letter's box, none in the gap around it.
    float inside = 0, around = 0;
    for (int y = box[1] - 1; y <= box[3]; ++y)
      for (int x = box[0] - 1; x <= box[2]; ++x) {
        const float a = atlas.Plane.At(x, y)[3];
        (x < box[0] || y < box[1] || x == box[2] || y == box[3] ? around : inside) += a;
      }
    EXPECT_GT(inside, charWidth * charHeight * scale * scale * 0.05f);
    EXPECT_EQ(around, 0);
    TGlyphLayout pointed = layout;
    PointGlyphsAt(atlas, pointed);
    const TGlyphQuad &before = layout['X'], &after = pointed['X'];
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(after.X[i], before.X[i]);
      EXPECT_EQ(after.Y[i], before.Y[i]);
    }
    EXPECT_FLOAT_EQ(after.U[0], box[0] / float(atlas.Plane.Width));  // the quad's left edge
    EXPECT_FLOAT_EQ(after.V[1], box[3] / float(atlas.Plane.Height));  // its bottom, rows top first
  }
}
