// The size the game asks the display for, and where it goes when refused.
#include "core/video_mode.h"

#include <gtest/gtest.h>

TEST(VideoMode, DesktopByDefaultAndOwnSizesAsSet) {
  const TVideoMode desktop{1920, 1080}, none{0, 0};
  struct Case {
    TVideoMode Setting;
    bool Fullscreen;
    TVideoMode Desktop, Want;
  } cases[] = {
      {none, true, desktop, desktop},                    // a new configuration: the desktop itself
      {none, false, desktop, {1600, 900}},               // a window that leaves room around it
      {none, false, {1280, 1024}, {1066, 852}},
      {{800, 600}, true, desktop, {800, 600}},           // an old file's setting keeps its meaning
      {{2560, 1440}, false, desktop, {2560, 1440}},      // asked as set; the display may refuse it
      {none, true, none, {800, 600}},                    // SDL could not say
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting.Text() + (c.Fullscreen ? " full screen on " : " windowed on ") + c.Desktop.Text());
    EXPECT_EQ(RequestedMode(c.Setting, c.Fullscreen, c.Desktop).Text(), c.Want.Text());
  }
}

TEST(VideoMode, ARefusedModeFallsBackToAWindowInsideTheDesktop) {
  EXPECT_EQ(FallbackWindow({3440, 1440}, {1920, 1080}).Text(), "1600 * 900");
  EXPECT_EQ(FallbackWindow({1024, 768}, {1920, 1080}).Text(), "1024 * 768");
  EXPECT_EQ(FallbackWindow({1024, 768}, {0, 0}).Text(), "1024 * 768");
}

TEST(VideoMode, ModesLargestFirstWithoutRepeatsOrTinySizes) {
  const std::vector<TVideoMode> listed{{1280, 1024}, {1920, 1080}, {320, 200}, {1920, 1080}, {1920, 1200}, {800, 600}};
  std::string text;
  for (const TVideoMode& m : SortedModes(listed)) text += m.Text() + ", ";
  EXPECT_EQ(text, "1920 * 1200, 1920 * 1080, 1280 * 1024, 800 * 600, ");
}
