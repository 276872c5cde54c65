// Recoil: a burst climbs the view by its class's pattern within the pitch
// limit, a pause settles it back (never below where the player has pulled it
// since), the shot leaves before its own lift, and only the local player's
// view moves.
#include "game_fixture.h"

#include "game/view_recoil.h"
#include "world/view_direction.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kCadenceMs = 100;

// Fires `shots` at the cadence from `at`; returns the moment after the last.
uint32_t Burst(TViewRecoil& recoil, const TRecoilPattern& p, int shots, uint32_t at, float& yaw, float& pitch) {
  for (int i = 0; i < shots; ++i, at += kCadenceMs) recoil.Fired(p, kCadenceMs, at, yaw, pitch);
  return at;
}

// Settles each 10 ms frame for `ms`, the player's mouse adding `pull` degrees
// of pitch in the first frame.
uint32_t Pause(TViewRecoil& recoil, uint32_t from, uint32_t ms, float& pitch, float pull = 0) {
  pitch += pull;
  for (uint32_t t = 0; t <= ms; t += 10) recoil.Settle(from + t, pitch);
  return from + ms;
}

TEST(RecoilTest, ABurstClimbsByItsPatternAndAPauseSettlesIt) {
  for (const char* weaponClass : {"pistol", "smg", "assault", "sniper", "mg"}) {
    SCOPED_TRACE(weaponClass);
    const TRecoilPattern& p = RecoilForClass(weaponClass);
    TViewRecoil recoil;
    float yaw = 30, pitch = 10;
    // Four shots sway and come back to the yaw they started from.
    uint32_t now = Burst(recoil, p, 1, 1000, yaw, pitch);
    EXPECT_FLOAT_EQ(pitch, 10 - std::min(p.Climb, p.MaxClimb));
    EXPECT_FLOAT_EQ(yaw, 30 + p.Sway[0]);
    now = Burst(recoil, p, 3, now, yaw, pitch);
    EXPECT_NEAR(yaw, 30, 1e-4);
    now = Burst(recoil, p, 40, now, yaw, pitch);
    EXPECT_NEAR(pitch, 10 - p.MaxClimb, 1e-4);  // a long burst climbs no further
    // A pause of the cadence and the grace still holds the burst.
    now = Pause(recoil, now - kCadenceMs, kCadenceMs + kSpreadGraceMs, pitch);
    EXPECT_NEAR(pitch, 10 - p.MaxClimb, 1e-4);
    Pause(recoil, now, 3000, pitch);
    EXPECT_NEAR(pitch, 10, 1e-4);
  }
  EXPECT_EQ(&RecoilForClass("revolver"), &RecoilForClass("pistol"));
  EXPECT_EQ(&RecoilForClass("battle"), &RecoilForClass("assault"));
  EXPECT_EQ(&RecoilForClass("machinepistol"), &RecoilForClass("smg"));
  EXPECT_EQ(&RecoilForClass("unheard"), &RecoilForClass("pistol"));
}

// The player pulling down meanwhile has taken that much back; pulling up
// takes nothing. Near the limit the view climbs only to it.
TEST(RecoilTest, SettlingKeepsThePlayersOwnAim) {
  const TRecoilPattern& p = RecoilForClass("mg");
  struct Case {
    float start, pull, end;
  };
  const Case cases[] = {
      {10, 0, 10}, {10, 3, 10}, {10, 20, 21}, {10, -5, 5}, {-79, 0, -79}, {-80, 0, -80},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.start << " pulled " << k.pull);
    TViewRecoil recoil;
    float yaw = 0, pitch = k.start;
    uint32_t now = Burst(recoil, p, 30, 1000, yaw, pitch);
    EXPECT_GE(pitch, -kViewPitchLimit);
    EXPECT_NEAR(pitch, std::max(k.start - p.MaxClimb, -kViewPitchLimit), 1e-4);
    Pause(recoil, now, 3000, pitch, k.pull);
    EXPECT_NEAR(pitch, k.end, 1e-4);
  }
}

class RecoilGameTest : public GameTest {};

// A rifleman 40 m from a head he aims at hits it with the first shot, and
// only then does his view climb; the tick settles it back. A bot's view stays
// where it aimed.
TEST_F(RecoilGameTest, TheShotLeavesBeforeItsLift) {
  MakeCharacters();
  TCharacter& shooter = Player(0, {0, 1, 0});
  TCharacter& bot = Player(0, {0, 1, 5});
  characters->LocalCharacter = &shooter;
  TCharacter& target = Player(10, {40, 1, 0});
  for (TCharacter* c : {&shooter, &bot}) {
    c->StartShotLife(5);
    c->RifleIndex = 0;
    c->RifleShots = 10;
    c->SetWeaponSlot(0);
  }
  float yaw = 0, pitch = 0;
  shooter.ViewToward(target.HeadSphere.Centre, yaw, pitch);
  shooter.SetView(yaw, pitch);
  characters->Now = 100000;
  console.clear();
  shooter.Shoot();
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console[0], "Hit, Head");
  EXPECT_NEAR(shooter.Pitch, pitch - Weapons->Rifles[0]->Recoil.Climb, 1e-4);

  bot.SetView(90, 3);
  bot.Shoot();
  EXPECT_EQ(bot.Pitch, 3);
  EXPECT_EQ(bot.Yaw, 90);

  characters->Tick(characters->Now + 2000, true);
  EXPECT_NEAR(shooter.Pitch, pitch, 1e-4);
}

}  // namespace
