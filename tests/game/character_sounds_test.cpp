// What the characters sound like on a seat that only sees them move: a bot
// running past on the listener's left is heard stepping, louder on the left,
// and falls silent when it stops (recorded through OpenAL Soft's wave
// output); the step tracker's jumps and landings.
#include "../sound_analysis.h"
#include "../wave_recording.h"
#include "game_fixture.h"

#include "fx/game_sounds.h"
#include "fx/openal.h"
#include "fx/sound_scene.h"
#include "core/ini_file.h"

namespace {

using namespace sound_analysis;

class CharacterSoundsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directory_symlink(std::string(GRIMVALE_BIN_DIR) + "/data/sound", dir / "data/sound");
  }
  void TearDown() override {
    delete OpenAL;
    OpenAL = nullptr;
    GameTest::TearDown();
  }
  // The arena's characters heard through the recording, on the map's own
  // surfaces without its ambience, by a listener looking along +x from
  // beside the middle block (its left is -z).
  TCharacters& HearTheArena(TWaveRecording& rec) {
    TLevel& arena = ShippedLevel("arena");
    TCharacters& all = MakeCharacters();
    OpenAL = new TOpenALclass(rec.Take());
    LoadGameSounds();
    OpenAL->Scene->StartLevel(*arena.Octree, TIniFile(""), "arena");
    PlaceSoundListener(0, 1.7f, -8, 0, 0);
    return all;
  }
};

TEST_F(CharacterSoundsTest, ABotRunningPastOnTheLeftIsHeardThereAndStopsWhenItStops) {
  TWaveRecording rec;
  ASSERT_TRUE(rec.Backend());
  TCharacters& all = HearTheArena(rec);
  const float runSpeed = RunSpeedOf(2.0);  // 5 units a second
  TCharacter& bot = Player(0, {-7, 1, -12});
  rec.StartClock();
  auto frame = [&] {
    all.Now = static_cast<uint32_t>(rec.Seconds() * 1000);
    all.Sounds.Update(all, all.Now, runSpeed);
    UpdateSounds(all.Now);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  };
  while (rec.Seconds() < 0.3) frame();
  // Ten units along the floor in two seconds, whatever the frames' pace.
  while (rec.Seconds() < 2.3) {
    bot.MoveCentreTo({static_cast<float>(-7 + 5 * (rec.Seconds() - 0.3)), 1, -12});
    frame();
  }
  while (rec.Seconds() < 3.6) frame();
  delete OpenAL;
  OpenAL = nullptr;
  ASSERT_NO_FATAL_FAILURE(rec.Finish());

  const size_t from = rec.At(0.3), to = rec.At(2.5), quiet = rec.At(2.9), end = rec.At(3.5);
  const double left = Rms(rec.Left, from, to), right = Rms(rec.Right, from, to);
  ASSERT_GT(left, 1e-3) << "no steps were heard";
  EXPECT_GT(left, 1.5 * right);
  // Steps, not a hum: the loudness rises again and again while it runs.
  const size_t window = rec.Samples(0.02);
  double loudest = 0;
  for (size_t at = from; at + window <= to; at += window) loudest = std::max(loudest, Rms(rec.Left, at, at + window));
  int steps = 0;
  bool high = false;
  for (size_t at = from; at + window <= to; at += window) {
    const double level = Rms(rec.Left, at, at + window);
    if (!high && level > 0.5 * loudest) ++steps;
    high = high ? level > 0.2 * loudest : level > 0.5 * loudest;
  }
  EXPECT_GE(steps, 4);
  EXPECT_LT(Rms(rec.Left, quiet, end), 0.02 * left) << "steps went on after the bot stopped";
}

// A reload is heard in its three stages over the weapon's reload time: the
// local player's at the listener, a bot's (whose reload the server runs) at
// the bot.
TEST_F(CharacterSoundsTest, AReloadIsHeardInItsStagesOverTheReloadTime) {
  TWaveRecording rec;
  ASSERT_TRUE(rec.Backend());
  TCharacters& all = HearTheArena(rec);
  TCharacter& bot = Player(0, {3, 1, -8});
  const uint32_t reload = static_cast<uint32_t>(Weapons->Rifles[0]->ReloadSleep);
  uint32_t now = 1000;
  for (TCharacter* who : {&bot, all.LocalCharacter}) {
    who->SetWeaponSlot(0);
    who->RifleIndex = 0;
    who->RifleMagazines = 1;
    UpdateSounds(now);
    const uint64_t before = OpenAL->Scene->Voices().Started();
    who->Reload();
    EXPECT_EQ(OpenAL->Scene->Voices().Started(), before + 1);  // the magazine out at once
    UpdateSounds(now + reload * 45 / 100 - 10);
    EXPECT_EQ(OpenAL->Scene->Voices().Started(), before + 1);
    UpdateSounds(now + reload * 45 / 100);
    EXPECT_EQ(OpenAL->Scene->Voices().Started(), before + 2);  // the new one in
    UpdateSounds(now + reload * 80 / 100);
    EXPECT_EQ(OpenAL->Scene->Voices().Started(), before + 3);  // the bolt
    now += 2 * reload;
  }
  delete OpenAL;
  OpenAL = nullptr;
}

TEST(StepTracker, JumpsAndLandingsFollowTheFooting) {
  TStepTracker t;
  const float run = 5;
  EXPECT_EQ(t.Update({0, 1, 0}, true, run, 0), TStepTracker::TEvent::None);
  // Up off the floor: a jump; a short fall back: a landing.
  EXPECT_EQ(t.Update({0, 1.2f, 0}, false, run, 20), TStepTracker::TEvent::Jump);
  EXPECT_EQ(t.Update({0, 1.6f, 0}, false, run, 40), TStepTracker::TEvent::None);
  EXPECT_EQ(t.Update({0, 1, 0}, true, run, 60), TStepTracker::TEvent::Land);
  // Walking off a ledge and falling three units: a heavy landing.
  EXPECT_EQ(t.Update({0.1f, 0.9f, 0}, false, run, 80), TStepTracker::TEvent::None);
  EXPECT_EQ(t.Update({0.1f, -2, 0}, true, run, 400), TStepTracker::TEvent::LandHeavy);
  // Slow movement (the walk key, crouching) is silent; a run steps.
  int steps = 0;
  for (uint32_t ms = 420; ms < 2420; ms += 20)
    steps += t.Update({0.1f + (ms - 420) * 0.002f, -2, 0}, true, run, ms) == TStepTracker::TEvent::Step;
  EXPECT_EQ(steps, 0);
  for (uint32_t ms = 2420; ms < 4420; ms += 20)
    steps += t.Update({4.1f + (ms - 2420) * 0.005f, -2, 0}, true, run, ms) == TStepTracker::TEvent::Step;
  EXPECT_GE(steps, 4);
  EXPECT_LE(steps, 7);
  // A respawn across the map is no step and no landing.
  EXPECT_EQ(t.Update({40, 1, 40}, true, run, 4440), TStepTracker::TEvent::None);
}

}  // namespace
