// config.ini as the game reads and writes it.
#include "core/config.h"
#include "core/key_codes.h"
#include "core/game_settings.h"
#include "core/logger.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

// With no file, loading gives the defaults. Saving then writes the sections in a fixed order and
// leaves out the key section, so the key bindings are not stored in this file.
TEST(Config, FreshFileGetsDefaultsAndSectionOrder) {
  TempDir dir;
  std::string file = dir / "config.ini";
  TGameSettings game;
  {
    TgameVariabeln vars(file);
    vars.SetDefaults(game);
    vars.LoadGameVars(game);
    EXPECT_TRUE(vars.Video->DesktopResolution());
    EXPECT_EQ(vars.Video->FieldOfView, 90);
    EXPECT_EQ(vars.Video->UIScale, 0);  // Auto
    EXPECT_EQ(vars.Video->BitDepth, 1);
    EXPECT_FALSE(vars.Video->GoWindowMode);
    EXPECT_FLOAT_EQ(vars.Audio->SoundVolume(), 0.75f);
    EXPECT_EQ(vars.Misc->Sleep, 5);
    EXPECT_EQ(game.KeyCamera.Key, kKeyF1);
    EXPECT_EQ(game.Gravity, 100);
    vars.SaveGameVars(game);
  }
  std::string text = ReadFile(file);
  // last holds where the previous section was found. Each section must be found at or after it, so
  // any reordering fails the test.
  size_t last = 0;
  for (const char* section : {"[game.gameVar]", "[game.gameVar.Fog]", "[TVideoConfig]", "[TAudioConfig]",
                              "[TMouseConfig]", "[TMiscConfig]"}) {
    size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GE(at, last) << section;
    last = at;
  }
  EXPECT_EQ(text.find("[TKeyConfig]"), std::string::npos);
  EXPECT_NE(text.find("red=1\nblue=1\ngreen=1\nalpha=1\n"), std::string::npos);
  EXPECT_NE(text.find("Speed=0.5\n"), std::string::npos);
  EXPECT_NE(text.find("fogdensity=0.01\n"), std::string::npos);
  EXPECT_NE(text.find("FarClipping=300\n"), std::string::npos);
  EXPECT_NE(text.find("ResolutionX=0\nResolutionY=0\n"), std::string::npos);
  EXPECT_NE(text.find("FieldOfView=90\nUIScale=0\n"), std::string::npos);
}

// "0x320" is read as hex 800, InvertMouse=2 counts as true, and an unreadable volume falls back to
// 0.75. With no explicit save, the file afterwards holds the normalised forms, so creating or
// destroying vars writes the file back.
TEST(Config, ValuesConvertAndWriteBackNormalised) {
  TempDir dir;
  std::string file = dir / "config.ini";
  WriteFile(file, "[TVideoConfig]\nResolutionX=0x320\n[TMouseConfig]\nInvertMouse=2\n[TAudioConfig]\nSoundVolume=abc\n");
  {
    TgameVariabeln vars(file);
    EXPECT_EQ(vars.Video->ResolutionX, 800);
    EXPECT_TRUE(vars.Mouse->InvertMouse);
    EXPECT_FLOAT_EQ(vars.Audio->SoundVolume(), 0.75f);
  }
  std::string text = ReadFile(file);
  EXPECT_NE(text.find("InvertMouse=1\n"), std::string::npos);
  EXPECT_NE(text.find("ResolutionX=800\n"), std::string::npos);
}

TEST(Config, ClippingPlanesStayInTheirRanges) {
  TempDir dir;
  struct Case {
    const char* Near;
    const char* Far;
    float WantNear, WantFar;
  };
  // The cases are a value in range that is kept, values below the range raised to the minimums,
  // values above it lowered to the maximums, and unreadable or empty text replaced by the
  // defaults.
  const Case cases[] = {
      {"0.2", "800", 0.2f, 800},
      {"0", "-5", TMiscConfig::kMinNearClipping, TMiscConfig::kMinFarClipping},
      {"100", "1e9", TMiscConfig::kMaxNearClipping, TMiscConfig::kMaxFarClipping},
      {"abc", "", TMiscConfig::kDefaultNearClipping, TMiscConfig::kDefaultFarClipping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Near) + " / " + c.Far);
    WriteFile(dir / "c.ini", std::string("[TMiscConfig]\nNearClipping=") + c.Near + "\nFarClipping=" + c.Far + "\n");
    TMiscConfig misc(dir / "c.ini");
    EXPECT_FLOAT_EQ(misc.NearClipping, c.WantNear);
    EXPECT_FLOAT_EQ(misc.FarClipping, c.WantFar);
  }
  TMiscConfig misc(dir / "c.ini");
  // NaN compares false against every bound, yet ClampClipping still replaces it with the defaults
  // instead of letting it through.
  misc.NearClipping = misc.FarClipping = std::nanf("");
  misc.ClampClipping();
  EXPECT_FLOAT_EQ(misc.NearClipping, TMiscConfig::kDefaultNearClipping);
  EXPECT_FLOAT_EQ(misc.FarClipping, TMiscConfig::kDefaultFarClipping);
}

// Older files said 800 x 600 for everyone and keep meaning it; values out of
// range are brought in with a line in the log naming the key.
TEST(Config, VideoValuesStayInTheirRangesAndSaySo) {
  TempDir dir;
  struct Case {
    const char* Lines;
    int32_t X, Y, Fov;
    float Scale;
    const char* Logged;  // "" when nothing was out of range
  };
  // 800 x 600 keeps its meaning and 0 x 0 means the desktop, and neither logs anything. The cases
  // show the limits: width at least 640, height at most 16384, height 0 with a width set becomes
  // 480, field of view 55 to 110, and UIScale 1 to 8 with 0 meaning Auto. Each out-of-range value
  // logs its key, the value and the replacement.
  const Case cases[] = {
      {"ResolutionX=800\nResolutionY=600\n", 800, 600, 90, 0, ""},
      {"ResolutionX=2560\nResolutionY=1440\nFieldOfView=58\nUIScale=1.5\n", 2560, 1440, 58, 1.5f, ""},
      {"ResolutionX=0\nResolutionY=0\n", 0, 0, 90, 0, ""},
      {"ResolutionX=100\nResolutionY=20000\n", 640, 16384, 90, 0, "ResolutionX=100 is out of range, using 640"},
      {"ResolutionX=1024\nResolutionY=0\n", 1024, 480, 90, 0, "ResolutionY=0 is out of range, using 480"},
      {"FieldOfView=170\n", 0, 0, 110, 0, "FieldOfView=170 is out of range, using 110"},
      {"FieldOfView=10\n", 0, 0, 55, 0, "FieldOfView=10 is out of range, using 55"},
      {"UIScale=0.5\n", 0, 0, 90, 1, "UIScale=0.5 is out of range, using 1"},
      {"UIScale=30\n", 0, 0, 90, 8, "UIScale=30 is out of range, using 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lines);
    WriteFile(dir / "c.ini", std::string("[TVideoConfig]\n") + c.Lines);
    // The log is flushed and its length recorded first, so only lines written while this case
    // loads are searched.
    Logger->Flush();
    const size_t logged = ReadFile(Logger->LogPath()).size();
    TVideoConfig video(dir / "c.ini");
    EXPECT_EQ(video.ResolutionX, c.X);
    EXPECT_EQ(video.ResolutionY, c.Y);
    EXPECT_EQ(video.FieldOfView, c.Fov);
    EXPECT_FLOAT_EQ(video.UIScale, c.Scale);
    Logger->Flush();
    const std::string log = ReadFile(Logger->LogPath()).substr(logged);
    // An empty Logged means no "out of range" line may appear at all.
    if (*c.Logged)
      EXPECT_NE(log.find(c.Logged), std::string::npos) << log;
    else
      EXPECT_EQ(log.find("out of range"), std::string::npos) << log;
  }
}

TEST(Config, BitDepthIndices) {
  TempDir dir;
  TVideoConfig video(dir / "c.ini");
  // Indices above 3 are stored as 3, so 7 reads back as 3.
  for (int i : {0, 1, 2, 3, 7}) {
    video.SetBitDepthIndex(i);
    EXPECT_EQ(video.BitDepthIndex(), i > 3 ? 3 : i);
  }
}

// Turning sound off zeroes the volume. Turning it back on sets the flag but leaves the volume at
// 0.
TEST(Config, SoundOffSilencesAndOnDoesNotRestore) {
  TempDir dir;
  TAudioConfig audio(dir / "c.ini");
  audio.SetSound(false);
  EXPECT_EQ(audio.SoundVolume(), 0.0f);
  audio.SetSound(true);
  EXPECT_TRUE(audio.Sound());
  EXPECT_EQ(audio.SoundVolume(), 0.0f);
}
