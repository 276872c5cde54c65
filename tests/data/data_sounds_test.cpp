// The generated sound events: every event the game plays is described and
// has its takes, and they are what a listener can tell apart: each weapon
// class's fire sound from the others', and each take from its siblings.
#include "../sound_analysis.h"
#include "data_tree.h"

#include "core/ini_file.h"
#include "fx/sound_description.h"
#include "fx/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using namespace sound_analysis;

std::vector<float> Samples(const std::string& path, TWavData& wav) {
  LoadWavFile(path, wav);
  std::vector<float> s(static_cast<size_t>(wav.Size / 2));
  for (size_t i = 0; i < s.size(); ++i) {
    int16_t v;
    std::memcpy(&v, &wav.Data[2 * i], 2);
    s[i] = v / 32768.0f;
  }
  return s;
}

struct TEvents {
  std::vector<TSoundDescription> List;
  std::map<std::string, std::vector<std::vector<float>>> Takes;
};

const TEvents& Events() {
  static const TEvents events = [] {
    TEvents e;
    e.List = ReadSoundDescriptions(TIniFile(BinDir() + "/data/sound/sounds.ini"));
    for (const TSoundDescription& d : e.List)
      for (int32_t take = 1; take <= d.Takes; ++take) {
        TWavData wav;
        e.Takes[d.Name].push_back(Samples(BinDir() + "/data/sound/" + d.Name + "_" + std::to_string(take) + ".wav", wav));
      }
    return e;
  }();
  return events;
}

const char* const kWeaponClasses[] = {"pistol", "revolver", "machinepistol", "smg", "assault", "battle", "sniper", "mg"};

TEST(DataSounds, EveryEventIsDescribedWithItsTakesAsTheGamePlaysThem) {
  std::vector<std::string> wanted = {"dry_fire", "reload_out", "reload_in", "reload_bolt", "draw", "buy", "jump",
                                     "land", "land_heavy", "impact_concrete", "impact_metal", "impact_wood", "ricochet",
                                     "hit_body", "hit_head", "hit_armour", "pain", "death", "round_start", "round_won",
                                     "round_lost", "time_low", "click", "hover", "generator", "fan", "radio"};
  for (const char* surface : {"concrete", "metal", "wood", "gravel"}) wanted.push_back(std::string("step_") + surface);
  for (const char* map : {"arena", "compound", "depot", "tower"}) wanted.push_back(std::string("ambient_") + map);
  for (const char* c : kWeaponClasses) wanted.push_back(std::string("fire_") + c);
  std::map<std::string, const TSoundDescription*> byName;
  for (const TSoundDescription& d : Events().List) byName[d.Name] = &d;
  for (const std::string& name : wanted) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(byName.count(name));
    const TSoundDescription& d = *byName[name];
    EXPECT_EQ(d.Loop, d.Kind == TSoundKind::Ambient);
    if (!d.Loop) {
      EXPECT_GE(d.Takes, 2);
      EXPECT_LE(d.Takes, 4);
    }
    if (d.Kind == TSoundKind::Gunfire) {
      EXPECT_EQ(d.Far, name + "_far");
    }
  }
  for (const TSoundDescription& d : Events().List) {
    SCOPED_TRACE(d.Name);
    for (int32_t take = 1; take <= d.Takes; ++take) {
      TWavData wav;
      const std::vector<float> s = Samples(BinDir() + "/data/sound/" + d.Name + "_" + std::to_string(take) + ".wav", wav);
      EXPECT_EQ(wav.Format, kWavMono16);  // placed in 3D: mono
      EXPECT_EQ(wav.Frequency, 22050);
      EXPECT_EQ(wav.Loop, d.Loop ? 1 : 0);
      EXPECT_GT(Peak(s), 0.1);
      EXPECT_LT(Peak(s), 0.99);
      EXPECT_LE(s.size(), 12u * 22050);
    }
  }
}

// A shot as the ear tells it apart: its spectrum, and how it rings and dies away.
std::vector<double> ShotShape(const std::vector<float>& s) {
  std::vector<double> shape = BandShape(s, 22050);
  // Below -40 dB the tail is the noise of the take, not the weapon.
  for (double v : EnvelopeShape(s, 22050, 1.2)) shape.push_back(std::max(v, -40.0));
  return shape;
}

TEST(DataSounds, EachWeaponClassSoundsUnlikeEveryOther) {
  std::map<std::string, std::vector<std::vector<double>>> shapes;
  std::map<std::string, double> spread;  // the widest distance between two takes of a class
  for (const char* c : kWeaponClasses) {
    for (const std::vector<float>& take : Events().Takes.at(std::string("fire_") + c)) shapes[c].push_back(ShotShape(take));
    for (size_t a = 0; a < shapes[c].size(); ++a)
      for (size_t b = a + 1; b < shapes[c].size(); ++b) spread[c] = std::max(spread[c], ShapeDistance(shapes[c][a], shapes[c][b]));
  }
  for (const char* a : kWeaponClasses)
    for (const char* b : kWeaponClasses) {
      if (std::strcmp(a, b) >= 0) continue;
      // The nearest takes of two classes lie farther apart than any two
      // takes of one class.
      double nearest = 1e9;
      for (const auto& x : shapes[a])
        for (const auto& y : shapes[b]) nearest = std::min(nearest, ShapeDistance(x, y));
      EXPECT_GT(nearest, 1.5 * std::max(spread[a], spread[b])) << a << " and " << b;
    }
}

TEST(DataSounds, AnEventsTakesDifferFromEachOther) {
  for (const auto& [name, takes] : Events().Takes)
    for (size_t a = 0; a < takes.size(); ++a)
      for (size_t b = a + 1; b < takes.size(); ++b) {
        std::vector<float> difference(std::max(takes[a].size(), takes[b].size()));
        for (size_t i = 0; i < difference.size(); ++i)
          difference[i] = (i < takes[a].size() ? takes[a][i] : 0) - (i < takes[b].size() ? takes[b][i] : 0);
        EXPECT_GT(Rms(difference), 0.2 * std::max(Rms(takes[a]), Rms(takes[b]))) << name << " takes " << a + 1 << ", " << b + 1;
      }
}

}  // namespace
