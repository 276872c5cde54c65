// The scene as a listener hears it, recorded through OpenAL Soft's wave
// output: a shot behind the arena's central block against the same shot in
// the open, thirty-two shooters and the listener firing at once, and which
// sounds keep a voice when the pool is full.
#include "../data/data_tree.h"
#include "../sound_analysis.h"
#include "../wave_recording.h"

#include "core/ini_file.h"
#include "fx/sound_scene.h"
#include "world/level.h"

#include <cmath>

namespace {

using namespace sound_analysis;

// The listener looks along +x: OpenAL's left is then -z.
constexpr float kAlongX[6] = {1, 0, 0, 0, 1, 0};

void Listen(TSoundBackend& backend, TSoundScene& scene, const TVec3& at) {
  const float position[3] = {at.x, at.y, at.z};
  backend.SetListener(position, kAlongX);
  scene.SetListener(at);
}

// Updates the scene every 10 ms until the recording is `seconds` long.
void RunUntil(TWaveRecording& rec, TSoundScene& scene, double seconds) {
  while (rec.Seconds() < seconds) {
    scene.Update(static_cast<uint32_t>(rec.Seconds() * 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Both channels added: what reaches the two ears, whatever the panning.
std::vector<float> Both(const TWaveRecording& rec, double from, double to) {
  std::vector<float> s;
  for (size_t i = rec.At(from); i < rec.At(to) && i < rec.Left.size(); ++i) s.push_back(rec.Left[i] + rec.Right[i]);
  return s;
}

TEST(SoundScene, AShotBehindAWallIsQuieterAndDullerThanInTheOpen) {
  TInBinDir inBin;
  TLevel level("arena", false);
  level.LoadData();
  TWaveRecording rec;
  ASSERT_TRUE(rec.Backend());
  {
    TSoundScene scene(*rec.Backend());
    scene.StartLevel(*level.Octree, TIniFile(""), "arena");
    const TVec3 listener{-8, 1.2f, 0};
    Listen(*rec.Backend(), scene, listener);
    // 16 units away both: along the open west side, and straight through
    // the concrete block in the middle.
    const TVec3 open{-8, 1.2f, 16}, behind{8, 1.2f, 0};
    ASSERT_FALSE(level.Octree->SegmentBlocked({listener, {0, 0, 1}}, 16));
    ASSERT_TRUE(level.Octree->SegmentBlocked({listener, {1, 0, 0}}, 16));
    const int32_t shot = scene.Event("fire_assault");
    rec.StartClock();
    RunUntil(rec, scene, 0.3);
    scene.Seed(5);  // the same take, pitch and gain both times
    const uint32_t inTheOpen = scene.PlayAt(shot, open);
    EXPECT_FALSE(scene.Voices().OccludedOf(inTheOpen));
    RunUntil(rec, scene, 1.5);
    scene.Seed(5);
    const uint32_t hidden = scene.PlayAt(shot, behind);
    EXPECT_TRUE(scene.Voices().OccludedOf(hidden));
    RunUntil(rec, scene, 2.7);
  }
  ASSERT_NO_FATAL_FAILURE(rec.Finish());
  const std::vector<float> a = Both(rec, 0.2, 1.4), b = Both(rec, 1.4, 2.6);
  ASSERT_GT(Rms(a), 1e-3) << "the open shot was not heard";
  EXPECT_LT(Rms(b), 0.7 * Rms(a));
  EXPECT_GT(Rms(b), 0.05 * Rms(a)) << "a shot behind a wall is muffled, not gone";
  EXPECT_LT(HighShare(b, rec.Rate, 2000), 0.6 * HighShare(a, rec.Rate, 2000));
}

TEST(SoundScene, ThirtyTwoShootersAndTheListenerNeverReachFullScale) {
  TInBinDir inBin;
  TWaveRecording rec;
  ASSERT_TRUE(rec.Backend());
  float leastScale = 1;
  {
    TSoundScene scene(*rec.Backend());
    Listen(*rec.Backend(), scene, {0, 1.7f, 0});
    const int32_t fire = scene.Event("fire_mg");
    std::vector<TVec3> shooters;
    for (int i = 0; i < 32; ++i) {
      // In a spiral from 1.5 to 25 units, all around the listener.
      const double angle = i * 2.4, distance = 1.5 + 0.75 * i;
      shooters.push_back({static_cast<float>(distance * std::cos(angle)), 1.7f, static_cast<float>(distance * std::sin(angle))});
    }
    uint32_t nextVolley = 0;
    rec.StartClock();
    while (rec.Seconds() < 1.8) {
      const auto now = static_cast<uint32_t>(rec.Seconds() * 1000);
      scene.Update(now);
      if (now >= nextVolley && now < 1400) {
        // Everybody at once, the worst case for the sum of the mix.
        for (const TVec3& at : shooters) scene.PlayAt(fire, at);
        scene.PlayHere(fire);
        nextVolley = now + 90;
        leastScale = std::min(leastScale, scene.Voices().MixScale());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_NO_FATAL_FAILURE(rec.Finish());
  EXPECT_LT(leastScale, 1) << "the volleys never filled the mix: the test proves nothing";
  EXPECT_GT(std::max(Peak(rec.Left), Peak(rec.Right)), 0.2);
  EXPECT_LT(Peak(rec.Left), 1.0);
  EXPECT_LT(Peak(rec.Right), 1.0);
}

TEST(SoundScene, AFullPoolGivesWayByPriorityAndNeverDropsTheListenersOwn) {
  TInBinDir inBin;
  TWaveRecording rec;
  ASSERT_TRUE(rec.Backend());
  TSoundScene scene(*rec.Backend(), "data\\sound\\", 4);
  ASSERT_EQ(scene.Voices().Count(), 4);
  Listen(*rec.Backend(), scene, {0, 1.7f, 0});
  const int32_t impact = scene.Event("impact_concrete"), fire = scene.Event("fire_sniper");
  // Four distant impacts fill the pool; a step nearby still gets a voice.
  for (int i = 0; i < 4; ++i) EXPECT_NE(scene.PlayAt(impact, {30, 1, static_cast<float>(i)}), 0u);
  EXPECT_NE(scene.PlayAt(scene.Event("step_concrete"), {3, 0.5f, 0}), 0u);
  // Nearby gunfire everywhere: another distant impact gives way.
  for (int i = 0; i < 4; ++i) EXPECT_NE(scene.PlayAt(fire, {5, 1.7f, static_cast<float>(i)}), 0u);
  EXPECT_EQ(scene.PlayAt(impact, {30, 1, 0}), 0u);
  // The listener's own shot always sounds, and stays while others come.
  const uint32_t own = scene.PlayHere(fire);
  EXPECT_NE(own, 0u);
  for (int i = 0; i < 8; ++i) scene.PlayAt(fire, {4, 1.7f, static_cast<float>(i)});
  EXPECT_GT(scene.Voices().GainOf(own), 0);
}

}  // namespace
