// The real game on today's screens, from a first start: full screen at the
// desktop's own size, menus, New Game and the HUD drawn at the UI scale so
// that each line of text takes the share of the screen it takes at 800 x 600,
// every window inside the screen, and the scaled Start button starting the game.
#include "e2e_support.h"
#include "screen_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Where a point of the 800 x 600 layout lies on a screen at the Auto scale:
// the layout is the screen over the scale (one side 800 or 600 units), the
// main menu's entries keep to its lower left, dialogs to its middle.
struct TLayoutOnScreen {
  int W, H;
  double S = std::min(W / 800.0, H / 600.0);
  int LW = static_cast<int>(std::floor(W / S)), LH = static_cast<int>(std::floor(H / S));
  // The middle of the pixels that show layout point (x, y).
  std::pair<int, int> Pixel(double x, double y) const {
    return {static_cast<int>((x + 0.5) * S), static_cast<int>((y + 0.5) * S)};
  }
  std::pair<int, int> Centred(int x, int y) const { return Pixel(x + LW / 2 - 400, y + LH / 2 - 300); }
  // The main menu follows the layout's height: its entries stand in lines of 600.
  std::pair<int, int> Menu(int x, int y) const { return Pixel(x * LH / 600.0, y * LH / 600.0); }
  // The screen rectangle of a layout rectangle given by two mapped corners.
  TScreen Crop(const TScreen& s, std::pair<int, int> a, std::pair<int, int> b) const {
    return s.Crop(a.first, a.second, b.first, b.second);
  }
};

bool Light(uint32_t c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return r > 190 && g > 180 && b > 160 && std::max({r, g, b}) - std::min({r, g, b}) < 60;
}

// The box around the light ink of a line of text, in pixels: its length
// measures the text's size about ten times as finely as its height, which at
// 800 x 600 is a few pixels for a caption.
struct TInk {
  int Width = 0, Height = 0;
};
TInk InkBox(const TScreen& s) {
  int x0 = s.Width, x1 = -1, y0 = s.Height, y1 = -1;
  for (int y = 0; y < s.Height; ++y) {
    int n = 0;
    for (int x = 0; x < s.Width; ++x) n += Light(s.At(x, y));
    if (n < 2) continue;  // a stray light pixel of the picture behind
    y0 = std::min(y0, y), y1 = std::max(y1, y);
    for (int x = 0; x < s.Width; ++x)
      if (Light(s.At(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
  }
  return y1 < 0 ? TInk{} : TInk{x1 - x0 + 1, y1 - y0 + 1};
}

// Three lines of text (a menu entry, a dialog's caption, the HUD's clock) as
// one screen shows them.
struct TLines {
  TInk Menu, Dialog, Hud;
};

// Their sizes at 800 x 600, which the test at that size measures: the shares
// of the screen's height every other size must keep. (The clock's length
// moves by a pixel or two as "3:00" becomes "2:59".)
constexpr TLines kAt800x600{{137, 18}, {61, 8}, {76, 20}};

TLines PlayOn(int w, int h) {
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  SCOPED_TRACE(size);
  TLines lines;
  TXServer x(w, h);
  if (!x.Running()) {
    ADD_FAILURE() << "no X server";
    return lines;
  }
  // No resolution in config.ini: a first start's.
  TGameProcess game(x, "screens-" + size);
  const TLayoutOnScreen at{w, h};
  const TScreen menu = WaitForMainMenu(game);
  EXPECT_EQ(menu.Width, w) << "step: the main menu covers the screen";
  EXPECT_TRUE(game.WaitForLog("Video mode: " + std::to_string(w) + " * " + std::to_string(h)))
      << "step: full screen at the desktop's size\n" << game.Log();
  // "New Game": its top 214 units above the bottom, 30 high.
  lines.Menu = InkBox(at.Crop(menu, at.Menu(25, 384), at.Menu(200, 418)));

  const auto [newGameX, newGameY] = at.Menu(kNewGameX, kNewGameY);
  // On 21:9 the dialog covers less than a quarter of the screen.
  const TScreen dialog = ClickAndWaitForChange(game, newGameX, newGameY, menu, 0.1, "new-game");
  // The dialog (440 x 494 units, centred): its caption ("New Game", 14 units)
  // and its edges, found where it differs from the menu along its caption bar
  // and down the screen's middle column.
  lines.Dialog = InkBox(at.Crop(dialog, at.Centred(185, 55), at.Centred(400, 78)));
  const int captionY = at.Centred(0, 66).second;
  int left = w, right = -1, top = h, bottom = -1;
  for (int px = 0; px < w; ++px)
    if (dialog.At(px, captionY) != menu.At(px, captionY)) left = std::min(left, px), right = std::max(right, px);
  for (int py = 0; py < h; ++py)
    if (dialog.At(w / 2, py) != menu.At(w / 2, py)) top = std::min(top, py), bottom = std::max(bottom, py);
  EXPECT_GT(left, 0) << "step: the dialog inside the screen";
  EXPECT_LT(right, w - 1);
  EXPECT_GT(top, 0);
  EXPECT_LT(bottom, h - 1);
  EXPECT_NEAR((right - left + 1) / at.S, 440, 440 * 0.05) << "step: the dialog's width in units";
  EXPECT_NEAR((bottom - top + 1) / at.S, 494, 494 * 0.05) << "step: the dialog's height in units";

  const std::string port = StartAlone(game, [&](int px, int py) { return at.Centred(px, py); });
  EXPECT_TRUE(game.WaitForLog("has been loaded", 60000)) << "step: Start starts the game\n" << game.Log();
  // The character choice opens with the level; a click before it shows hits nothing and is made again.
  const auto side = at.Centred(kTerroristX, kTerroristY);
  EXPECT_TRUE(WaitUntil([&] {
    game.Click(side.first, side.second);
    return game.WaitForLog("Round started: 1 terrorists", 3000);
  }, 30000)) << "step: a side chosen starts the round\n" << game.Log();
  // The round clock ("3:00" on its dark band, 32 units high, 10 below the top).
  TScreen hud;
  EXPECT_TRUE(WaitForStillScreen(game, "in-game", hud)) << "step: the character choice closes";
  lines.Hud = InkBox(at.Crop(hud, at.Pixel(at.LW / 2 - 60, 8), at.Pixel(at.LW / 2 + 60, 52)));
  return lines;
}

// A first start, without any config.ini, on a 1920 x 1080 desktop: the
// desktop's size read before the first mode, and the window at that size.
TEST(EndToEnd, AFirstStartOpensAtTheDesktopsOwnSize) {
  TXServer x(1920, 1080);
  E2E_REQUIRE_X(x.Running());
  TGameProcess game(x, "first-start-1920x1080", {}, "", TSettings::Fresh);
  const TScreen menu = WaitForMainMenu(game);
  ASSERT_EQ(menu.Width, 1920);
  EXPECT_TRUE(game.WaitForLog("Desktop: 1920 * 1080")) << game.Log();
  EXPECT_TRUE(game.WaitForLog("Video mode: 1920 * 1080")) << game.Log();
}

class Screens : public testing::TestWithParam<std::pair<int, int>> {};

}  // namespace

TEST_P(Screens, TextTakesTheShareOfTheScreenItTakesAt800x600) {
  const auto [w, h] = GetParam();
  const TLines lines = PlayOn(w, h);
  const std::pair<const char*, std::pair<TInk, TInk>> measured[] = {{"menu entry", {lines.Menu, kAt800x600.Menu}},
                                                                    {"dialog caption", {lines.Dialog, kAt800x600.Dialog}},
                                                                    {"HUD clock", {lines.Hud, kAt800x600.Hud}}};
  for (const auto& [what, ink] : measured) {
    const auto& [here, base] = ink;
    std::printf("%-14s at %dx%d: %d x %d pixels, %.4f of the height long, %.4f high (800x600: %.4f, %.4f)\n", what, w, h,
                here.Width, here.Height, here.Width / double(h), here.Height / double(h), base.Width / 600.0,
                base.Height / 600.0);
    if (w == 800) {
      EXPECT_NEAR(here.Width, base.Width, 2) << what << ": the size the other screens keep";
      EXPECT_NEAR(here.Height, base.Height, 1) << what;
    } else {
      EXPECT_NEAR(here.Width / double(h) / (base.Width / 600.0), 1, 0.1) << what << ": its length";
      EXPECT_NEAR(here.Height / double(h) / (base.Height / 600.0), 1, 0.1 + 1.0 / base.Height) << what << ": its height";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Screens,
                         testing::Values(std::pair{800, 600}, std::pair{1920, 1080}, std::pair{2560, 1440},
                                         std::pair{3440, 1440}, std::pair{1280, 1024}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
