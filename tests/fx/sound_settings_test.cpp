// The sound descriptions as read from files: the events of sounds.ini and a
// map's sound sections, with every bad entry left out or fixed and named in
// the log once, and what the level itself must confirm (its textures, its
// bounds) checked when a level starts.
#include <gtest/gtest.h>

#include "../data/data_tree.h"
#include "core/ini_file.h"
#include "core/logger.h"
#include "fx/map_sound_settings.h"
#include "fx/sound_description.h"
#include "fx/sound_scene.h"
#include "test_support.h"
#include "world/level.h"

namespace {

// Log lines written while `run` runs.
template <typename Run>
std::string Logged(Run run) {
  Logger->Flush();
  const size_t before = ReadFile(Logger->LogPath()).size();
  run();
  Logger->Flush();
  return ReadFile(Logger->LogPath()).substr(before);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SoundSettings, BadEventsAreLeftOutOrFixedAndNamedOnce) {
  TempDir dir;
  WriteFile(dir / "sounds.ini",
            "[fire_x]\nTakes=3\nKind=gunfire\nGain=0.8\nFar=fire_x_far\n"
            "[fire_x_far]\nTakes=2\nKind=gunfire\nPitchSpread=nan\nGainSpread=0.9\n"
            "[../etc]\nTakes=1\nKind=item\n"
            "[many]\nTakes=9\nKind=item\n"
            "[odd]\nTakes=1\nKind=music\n"
            "[lost]\nTakes=1\nKind=voice\nGain=-1\nFar=nowhere\n"
            "[Loud]\nTakes=1\nKind=item\n");
  std::vector<TSoundDescription> events;
  const std::string log = Logged([&] { events = ReadSoundDescriptions(TIniFile(dir / "sounds.ini")); });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Name, "fire_x");
  EXPECT_EQ(events[0].Far, "fire_x_far");
  EXPECT_FLOAT_EQ(events[0].Gain, 0.8f);
  EXPECT_EQ(events[1].PitchSpread, 0);  // NaN: default
  EXPECT_EQ(events[1].GainSpread, 0);   // beyond kMaxSpread: default
  EXPECT_EQ(events[2].Name, "lost");
  EXPECT_EQ(events[2].Gain, 1);
  EXPECT_EQ(events[2].Far, "");
  for (const char* line : {"[../etc] is not a usable event name", "[many] Takes = \"9\" is unusable",
                           "[odd] Kind = \"music\" is unknown", "[lost] Gain = \"-1\" is unusable",
                           "[lost] Far = \"nowhere\" names no other event", "[Loud] is not a usable event name",
                           "[fire_x_far] PitchSpread = \"nan\"", "[fire_x_far] GainSpread = \"0.9\""})
    EXPECT_EQ(Count(log, line), 1u) << line << "\n" << log;
}

TEST(SoundSettings, AMapsBadSourcesAreLeftOutAndTexturesFoundWhateverTheirCase) {
  TempDir dir;
  WriteFile(dir / "config.ini",
            "[Sound]\nAmbience=ambient_arena\nSources=4\nMetal=Metal.JPG, crate.tga,,\nWood=crate.tga\n"
            "[Sound0]\nSound=fan\nx=nan\ny=1\nz=2\n"
            "[Sound1]\nSound=radio\nx=1\ny=1\nz=1\nRadius=-4\n"
            "[Sound2]\nx=1\ny=1\nz=1\n"
            "[Sound3]\nSound=generator\nx=1\ny=2\nz=3\nRadius=8\n");
  TMapSoundSettings settings;
  const std::string log = Logged([&] { settings = ReadMapSoundSettings(TIniFile(dir / "config.ini"), "test"); });
  EXPECT_EQ(settings.Ambience, "ambient_arena");
  ASSERT_EQ(settings.Sources.size(), 1u);
  EXPECT_EQ(settings.Sources[0].Sound, "generator");
  EXPECT_EQ(settings.Sources[0].Position.z, 3);
  EXPECT_EQ(settings.Sources[0].Radius, 8);
  EXPECT_EQ(settings.Textures, (std::map<std::string, TSurface>{{"metal.jpg", TSurface::Metal}, {"crate.tga", TSurface::Metal}}));
  for (const char* line : {"Map test: [Sound0] has no usable x, y, z", "Map test: [Sound1] Radius = \"-4\" is unusable",
                           "Map test: [Sound2] names no Sound", "texture \"crate.tga\" is named for two surfaces"})
    EXPECT_EQ(Count(log, line), 1u) << line << "\n" << log;
  // Too many sources to be meant: none.
  WriteFile(dir / "config.ini", "[Sound]\nSources=100000\n");
  EXPECT_TRUE(ReadMapSoundSettings(TIniFile(dir / "config.ini"), "test").Sources.empty());
}

// Silent output: the level's own checks run all the same.
TEST(SoundSettings, ALevelNamesTexturesItLacksAndSourcesOutsideIt) {
  TInBinDir inBin;
  TLevel level("arena", false);
  level.LoadData();
  auto backend = NullSoundBackend();
  TSoundScene scene(*backend);
  TempDir dir;
  WriteFile(dir / "config.ini",
            "[Sound]\nMetal=metal.jpg,nosuch.jpg\nWood=wood.tga\nGravel=floortiles.bmp\nSources=2\n"
            "[Sound0]\nSound=fan\nx=0\ny=2\nz=0\n[Sound1]\nSound=fan\nx=500\ny=2\nz=0\n");
  const std::string log = Logged([&] { scene.StartLevel(*level.Octree, TIniFile(dir / "config.ini"), "arena"); });
  EXPECT_EQ(Count(log, "Map arena: [Sound] texture \"nosuch.jpg\" is not one of the level's"), 1u) << log;
  EXPECT_EQ(Count(log, "Map arena: the sound \"fan\" lies outside the level"), 1u) << log;
  // The floor of the arena is tiled: gravel here; its crates are not named: concrete.
  TSurface surface = TSurface::Metal;
  ASSERT_TRUE(scene.FloorBelow({5, 1, 5}, 1.5f, surface));
  EXPECT_EQ(surface, TSurface::Gravel);
  ASSERT_TRUE(scene.FloorBelow({-6, 2.5f, 12}, 1.5f, surface));  // on the big crate
  EXPECT_EQ(surface, TSurface::Concrete);
  EXPECT_FALSE(scene.FloorBelow({5, 10, 5}, 1.5f, surface));  // in the air
}

}  // namespace
