// The 3D view's projection as the GUI pass leaves it for the next frame:
// the set angle across a 4:3 screen, and on wider screens the same height
// with more to see at the sides, never a stretched picture.
#include "front_fixture.h"
#include "screen_picture.h"

#include <numbers>

namespace {
using ViewTest = FrontTest;

// The lit rectangle of a picture: its width and height in pixels.
void LitSize(const TPicture& p, int& width, int& height) {
  int x0 = p.W, x1 = -1, y0 = p.H, y1 = -1;
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x)
      if (p.At(x, y)[0] > 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  width = x1 - x0 + 1;
  height = y1 - y0 + 1;
}
}  // namespace

TEST_F(ViewTest, WiderScreensKeepTheHeightAndSeeMoreAtTheSides) {
  UseStartGLState();
  struct Case {
    int W, H, Fov;
  } cases[] = {{1440, 1080, 90}, {1728, 1080, 90}, {1920, 1080, 90}, {2520, 1080, 90},
               {1440, 1080, 58}, {1920, 1080, 58}, {1920, 1080, 110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " at " + std::to_string(c.Fov) + " degrees");
    SetScreen(c.W, c.H);
    GameVars->Video->FieldOfView = c.Fov;
    // A white square half a unit across, one unit ahead of the eye.
    const TPicture p = DrawPicture([] {
      GUIAdd->Draw();
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDisable(GL_TEXTURE_2D);
      glColor3f(1, 1, 1);
      glBegin(GL_QUADS);
      glVertex3f(-0.25f, -0.25f, -1);
      glVertex3f(0.25f, -0.25f, -1);
      glVertex3f(0.25f, 0.25f, -1);
      glVertex3f(-0.25f, 0.25f, -1);
      glEnd();
      glEnable(GL_TEXTURE_2D);
    });
    int width = 0, height = 0;
    LitSize(p, width, height);
    // The view is 0.75 tan(fov / 2) high either side of the middle on every
    // screen: the square's share of the height depends on the angle alone.
    const double side = c.H * 0.25 / (0.75 * std::tan(c.Fov * std::numbers::pi / 360));
    EXPECT_NEAR(height, side, 2);
    EXPECT_NEAR(width, height, 2) << "a square stays square";
    // Across 4:3 the set angle spans the width; a wider screen sees more.
    const double across = 2 * std::atan(std::tan(c.Fov * std::numbers::pi / 360) * (c.W * 3.0) / (c.H * 4.0));
    EXPECT_NEAR(double(width) / c.W, 0.25 / std::tan(across / 2), 0.003);
  }
  GameVars->Video->FieldOfView = TVideoConfig::kDefaultFieldOfView;
  SetScreen(800, 600);
}
