// The generated tree: every file the game loads exists and decodes with the
// game's own readers, sounds have the formats the game needs, and the builder
// is deterministic and leaves unchanged files alone.
#include "data_tree.h"
#include "test_support.h"

#include "core/ini_file.h"
#include "core/convert.h"
#include "core/paths.h"
#include "fx/wav_file.h"
#include "render/texture_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// A game-relative path is placed under the binary directory and converted to the host's form.
std::string Data(const std::string& gamePath) { return HostPath(BinDir() + "/" + gamePath); }

// Decoding here fills in only the width and height of the image.
bool Decodes(const std::string& path, TPixelImage& image) { return DecodesAsTexture(path, &image.Width, &image.Height); }

// Every picture the game loads by a fixed name.
std::vector<std::string> FixedPictures() {
  // The list has eleven single pictures, six faces for each of three skyboxes and five fonts, 34
  // names in all.
  std::vector<std::string> names = {
      "data/textures/cross3.bmp", "data/textures/Armor.tga",  "data/textures/Life.tga",
      "data/textures/Dollar.tga", "data/textures/magazine.tga", "data/textures/Ammo.tga",
      "data/nil.bmp",             "data/GUI/main.jpg",        "data/shaders/storybook.tga",
      "data/skins/default.tga",   "data/skins/black blood/default.tga"};
  for (const char* sky : {"default", "dusk", "overcast"})
    for (const char* face : {"pos_x", "neg_x", "pos_z", "neg_z", "pos_y", "neg_y"})
      names.push_back(std::string("data/skyboxes/") + sky + "/" + face + ".bmp");
  for (const char* font : {"arial10", "bodini10", "verdana12", "couriernew48", "brokenghost36"})
    names.push_back(std::string("data/fonts/") + font + ".tga");
  return names;
}

// Each picture must decode and measure at least 8 by 8.
TEST(DataFiles, EveryFixedPictureDecodesWithTheTextureReaders) {
  for (const std::string& name : FixedPictures()) {
    TPixelImage image;
    ASSERT_TRUE(Decodes(Data(name), image)) << name;
    EXPECT_GE(image.Width, 8) << name;
    EXPECT_GE(image.Height, 8) << name;
  }
  // The loader's 24-bit BMP path uses rows without padding: widths must
  // give rows of a multiple of four bytes.
  for (const std::string& name : FixedPictures()) {
    TPixelImage image;
    ASSERT_TRUE(Decodes(Data(name), image));
    if (TextureFormatOf(name) == TTextureFormat::BMP) {
      // Example: width 64 gives 192 bytes, which divides by four. Width 10 gives 30 bytes, leaving
      // 2, and fails.
      EXPECT_EQ(image.Width * 3 % 4, 0) << name;
    }
  }
  // Decoding must not have raised any message box along the way.
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST(DataFiles, LevelTexturesAreLowerCaseAndUseAllThreeFormats) {
  // The array is indexed by the format's enum value, marking which formats appear among the level
  // textures.
  bool seen[4] = {};
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BinDir() + "/data/MapTextures")) {
    const std::string name = entry.path().filename().string();
    // Each file name must already be lower case.
    EXPECT_EQ(name, LowerCase(name));
    TPixelImage image;
    EXPECT_TRUE(Decodes(entry.path().string(), image)) << name;
    seen[static_cast<int>(TextureFormatOf(name))] = true;
    ++count;
  }
  // At least four textures, and the condition below requires at least one each of BMP, JPG and
  // TGA.
  EXPECT_GE(count, 4);
  EXPECT_TRUE(seen[static_cast<int>(TTextureFormat::BMP)] && seen[static_cast<int>(TTextureFormat::JPG)] &&
              seen[static_cast<int>(TTextureFormat::TGA)]);
}

TEST(DataFiles, TheThemeIsSixteenBitPcmAndLoops) {
  struct {
    const char* Name;
    int32_t Loop;
    double MinSeconds, MaxSeconds;
  } const sounds[] = {{"data/sound/vedizi_theme.wav", 1, 20, 120}};
  for (const auto& s : sounds) {
    TWavData wav;
    LoadWavFile(Data(s.Name), wav);
    EXPECT_EQ(wav.Format, kWavMono16) << s.Name;
    EXPECT_EQ(wav.Frequency, 22050) << s.Name;
    EXPECT_EQ(wav.Loop, s.Loop) << s.Name;
    // Size counts bytes and mono 16-bit uses two per sample. For example, 1,323,000 bytes at 22050
    // Hz is 30 seconds.
    const double seconds = wav.Size / 2.0 / wav.Frequency;
    EXPECT_GE(seconds, s.MinSeconds) << s.Name;
    EXPECT_LE(seconds, s.MaxSeconds) << s.Name;
    // Loud enough to hear, never clipped to the limit.
    int peak = 0;
    for (int32_t i = 0; i + 1 < wav.Size; i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>(wav.Data[i] | (wav.Data[i + 1] << 8))));
    EXPECT_GT(peak, 3000) << s.Name;
    // A peak at or above 32767, including abs(-32768) = 32768 in int, counts as clipped.
    EXPECT_LT(peak, 32767) << s.Name;
  }
}

TEST(DataFiles, SettingsNameWhatExists) {
  TIniFile maps(Data("data/maps/config.ini"));
  // The maps count comes from [config]. Each mapN entry names a directory that needs map.3ds and
  // config.ini.
  const int count = maps.ReadInteger("config", "maps", 0);
  ASSERT_GE(count, 2);
  for (int i = 0; i < count; ++i) {
    const std::string map = maps.ReadString("config", "map" + std::to_string(i), "");
    EXPECT_TRUE(FileExists(Data("data/maps/" + map + "/map.3ds"))) << map;
    EXPECT_TRUE(FileExists(Data("data/maps/" + map + "/config.ini"))) << map;
    // The stress map must not be among the listed maps.
    EXPECT_NE(map, "stress");
  }
  TIniFile characters(Data("data/characters/config.ini"));
  // Each of these four keys names a character directory that needs a model and a JPG picture.
  for (const auto& [section, key] : {std::pair{"counter", "counter1"}, {"counter", "counter2"}, {"terror", "terror1"},
                                     {"terror", "terror2"}}) {
    const std::string dir = "data/characters/" + characters.ReadString(section, key, "") + "/";
    EXPECT_TRUE(FileExists(Data(dir + "char.3ds"))) << key;
    TPixelImage image;
    EXPECT_TRUE(ReadJPGTextureImage(Data(dir + "graphic.jpg"), image)) << key;
  }
  for (const char* particles : {"data/particles/bluefire.ini", "data/particles/winampeffekt.ini"}) {
    TIniFile ini(Data(particles));
    // The particle texture path is read from the effect's ini and resolved like any other data
    // path.
    const std::string texture = ini.ReadString("Effect.FXSettings", "TexPath", "");
    TPixelImage image;
    EXPECT_TRUE(Decodes(Data(texture), image)) << particles;
  }
  for (const char* shader : {"f_blur_row", "v_blur_row", "f_blur_column", "v_blur_column", "f_bloom", "v_bloom"})
    EXPECT_TRUE(FileExists(Data(std::string("data/shaders/") + shader + ".txt"))) << shader;
}

TEST(DataFiles, WeaponsHaveDistinctSettingsModelsAndPictures) {
  TIniFile list(Data("data/weapons/config.ini"));
  struct {
    const char* Section;
    const char* Key;
    bool Model;
  } const kinds[] = {{"pistols", "Pistol", true}, {"rifles", "Rifle", true}, {"equips", "Equip", false}};
  // Each kind needs five named entries, each with a positive prize, a description and a JPG
  // picture. Kinds with a model also need a model file, damage and sleep.
  for (const auto& kind : kinds) {
    std::vector<std::string> seen;
    for (int i = 1; i <= 5; ++i) {
      const std::string name = list.ReadString(kind.Section, kind.Key + std::to_string(i), "");
      ASSERT_FALSE(name.empty()) << kind.Key << i;
      const std::string dir = "data/weapons/" + name + "/";
      TIniFile config(Data(dir + "config.ini"));
      EXPECT_GT(config.ReadInteger("config", "prize", 0), 0) << name;
      EXPECT_FALSE(config.ReadString("config", "description", "").empty()) << name;
      TPixelImage image;
      EXPECT_TRUE(ReadJPGTextureImage(Data(dir + "graphic.jpg"), image)) << name;
      if (kind.Model) {
        EXPECT_TRUE(FileExists(Data(dir + "weapon.3ds"))) << name;
        EXPECT_GT(config.ReadFloat("config", "Weapondmg", 0), 0) << name;
        EXPECT_GT(config.ReadInteger("config", "sleep", 0), 0) << name;
        // The signature joins damage, sleep, magazine shots and prize, so two weapons match only
        // if all four match.
        seen.push_back(config.ReadString("config", "Weapondmg", "") + "/" + config.ReadString("config", "sleep", "") +
                       "/" + config.ReadString("config", "magazineshots", "") + "/" + config.ReadString("config", "prize", ""));
      }
      // The newest signature is compared with every earlier one of the same kind. For equips
      // nothing is added, so this loop does not run.
      for (size_t j = 0; j + 1 < seen.size(); ++j) EXPECT_NE(seen[j], seen.back()) << name;
    }
  }
  // The first two equips must be the magazine and the armour, in that order.
  EXPECT_EQ(list.ReadString("equips", "Equip1", ""), "Magazine");
  EXPECT_EQ(list.ReadString("equips", "Equip2", ""), "Armour");
  EXPECT_TRUE(FileExists(Data("data/weapons/default/config.ini")));
  EXPECT_TRUE(FileExists(Data("data/weapons/default/weapon.3ds")));
}

// The build made the data tree with one run; a second over a copy of it
// compares every file it would write with the bytes there and writes none,
// which proves both runs made the same bytes.
TEST(DataBuilder, SecondRunIsByteIdenticalAndWritesNothing) {
  TempDir out;
  // The builder runs again over a copy, so the tree the other tests read is left as built.
  std::filesystem::copy(BinDir() + "/data", out / "data", std::filesystem::copy_options::recursive);
  const std::string builder = BinDir() + "/databuilder";
  const std::string assets = std::string(GRIMVALE_SOURCE_DIR) + "/assets";
  // The builder's output is redirected to a file and its summary line is parsed below.
  ASSERT_EQ(std::system((builder + " " + assets + " " + out.Path() + "data > " + out.Path() + "second.txt").c_str()), 0);
  size_t files = 0, unchanged = 0;
  int written = -1;
  const std::string said = ReadFile(out / "second.txt");
  // All three counts must be read, or the checks below would compare unset values.
  ASSERT_EQ(std::sscanf(said.c_str(), "databuilder: %zu files, %d written, %zu unchanged", &files, &written, &unchanged), 3)
      << said;
  EXPECT_EQ(written, 0) << said;
  // Every file counted must be unchanged, and the tree must hold more than 100 files.
  EXPECT_EQ(unchanged, files);
  EXPECT_GT(files, 100u);
}

}  // namespace
