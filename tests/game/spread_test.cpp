// Spread: the cone each situation gives a pistol and a rifle, where in the
// cone the shots go, that the shop's accuracy orders the weapons, and that the
// shooter's ray is the one the server resolves.
#include "game_fixture.h"

#include "game/net_rules.h"
#include "world/view_direction.h"

#include <cmath>
#include <numbers>

namespace {

class SpreadTest : public GameTest {
 protected:
  // The shooter standing at the origin with the weapon in hand.
  TCharacter& Shooter(bool rifle) {
    MakeCharacters();
    TCharacter& c = Player(0, {0, 1, 0});
    c.RifleIndex = 1;
    c.PistolIndex = 0;
    c.SetWeaponSlot(rifle ? 0 : 1);
    c.StartShotLife(77);
    return c;
  }
  // Moves the shooter at `speed` (level units a second) along x and rises at
  // `climb`, sampled each 10 ms for 300 ms, as the ticks do.
  void Move(TCharacter& c, float speed, float climb) {
    for (uint32_t t = 0; t <= 300; t += 10) {
      characters->Now = start + t;
      c.Motion.Sample(characters->Now, {speed * t / 1000, 1 + climb * t / 1000, 0});
    }
  }
  uint32_t start = 100000;
};

double AngleDegrees(const TVec3& a, const TVec3& b) {
  return std::atan2(VecLength(VecCross(a, b)), VecDot(a, b)) * 180 / std::numbers::pi;
}

// The shipped Hornet (accuracy 6) and Lancer (accuracy 7). Walking is half the
// running speed (1.25 units a second at the default speed setting).
TEST_F(SpreadTest, TheConeOfEachSituation) {
  struct Case {
    const char* situation;
    float speed, climb;
    int shots;          // fired at the weapon's cadence just before
    uint32_t pauseMs;   // after them
    float pistol, rifle;  // the cone's half-angle, degrees
  };
  const Case cases[] = {
      {"standing", 0, 0, 0, 0, 0.25f, 0},
      {"walking", 0.625f, 0, 0, 0, 1.5f, 1},
      {"running", 1.25f, 0, 0, 0, 2.75f, 2},
      {"faster than running counts as 1.5 runs", 10, 0, 0, 0, 4, 3},
      {"in the air", 0, 3, 0, 0, 4.25f, 3.2f},
      {"after 1 shot", 0, 0, 1, 0, 0.5f, 0.2f},
      {"after 5 shots", 0, 0, 5, 0, 1.5f, 1},
      {"after 15 shots", 0, 0, 15, 0, 2.75f, 2},
      {"15 shots, then a pause of the cadence", 0, 0, 15, 60, 2.75f, 2},
      {"15 shots, then 300 ms", 0, 0, 15, 300, 1.55f, 1.04f},
      {"15 shots, then recovered", 0, 0, 15, 1000, 0.25f, 0},
  };
  for (bool rifle : {false, true})
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.situation) + (rifle ? ", rifle" : ", pistol"));
      TCharacter& c = Shooter(rifle);
      const TWeapon& w = rifle ? *Weapons->Rifles[1] : *Weapons->Pistols[0];
      Move(c, k.speed, k.climb);
      for (int i = 0; i < k.shots; ++i) {
        c.SpreadShot(w, c.NextCone(w));
        characters->Now += static_cast<uint32_t>(w.Sleep);
      }
      characters->Now += k.pauseMs;
      EXPECT_NEAR(c.NextCone(w), rifle ? k.rifle : k.pistol, 1e-4);
    }
}

// Uniform over the cone's disc, never outside it, the same for the same seed
// and number; a cone of 0 is the view itself.
TEST_F(SpreadTest, ShotsFillTheConeAndRepeatForTheSameSeedAndNumber) {
  const TVec3 view = ViewDirection(30, -40);
  double widest = 0, sum = 0;
  int changed = 0;
  for (uint32_t n = 1; n <= 4000; ++n) {
    const TVec3 d = SpreadDirection(view, 2, 1234, n);
    const double angle = AngleDegrees(view, d);
    ASSERT_LE(angle, 2.0001) << n;
    widest = std::max(widest, angle);
    sum += angle;
    const TVec3 again = SpreadDirection(view, 2, 1234, n);
    ASSERT_TRUE(d.x == again.x && d.y == again.y && d.z == again.z) << n;
    const TVec3 other = SpreadDirection(view, 2, 1235, n);
    changed += other.x != d.x;
  }
  EXPECT_GT(widest, 1.98);
  EXPECT_NEAR(sum / 4000, 2.0 * 2 / 3, 0.03);  // a disc's mean radius is two thirds of it
  EXPECT_GT(changed, 3990);
  const TVec3 exact = SpreadDirection(view, 0, 1234, 1);
  EXPECT_TRUE(exact.x == view.x && exact.y == view.y && exact.z == view.z);
}

// A weapon of higher shop accuracy spreads no more than one of lower in any
// situation, within each class.
TEST_F(SpreadTest, TheShopsAccuracyOrdersTheWeapons) {
  for (const auto* list : {&Weapons->Pistols, &Weapons->Rifles})
    for (const auto& a : *list)
      for (const auto& b : *list) {
        if (!(a->Accuracy > b->Accuracy)) continue;
        SCOPED_TRACE(a->FolderName + " over " + b->FolderName);
        EXPECT_LE(a->Spread.Still, b->Spread.Still);
        EXPECT_LE(a->Spread.Move, b->Spread.Move);
        EXPECT_LE(a->Spread.Air, b->Spread.Air);
        EXPECT_LE(a->Spread.PerShot, b->Spread.PerShot);
        EXPECT_LE(a->Spread.MaxHeat, b->Spread.MaxHeat);
      }
}

// The shooter's machine draws a shot and sends it; the server, with the same
// life and having seen the same motion, resolves exactly that ray. A client
// that claims a narrower cone than half the server's estimate gets the wider.
TEST_F(SpreadTest, TheServerResolvesTheRayTheShooterDrew) {
  for (float speed : {0.0f, 1.25f}) {
    SCOPED_TRACE(speed);
    TCharacter& client = Shooter(true);
    const TWeapon& w = *Weapons->Rifles[1];
    Move(client, speed, 0);
    TCharacter& server = Player(0, {0, 1, 0});
    server.StartShotLife(77);
    for (uint32_t t = 0; t <= 300; t += 10) server.Motion.Sample(start + t, {speed * t / 1000, 1, 0});
    for (int i = 0; i < 12; ++i) {
      client.SetView(20.0f + i, -30.0f + 5 * i);
      server.SetView(-50, 10);  // the server's idea of the view lags: the message's counts
      const float cone = client.NextCone(w);
      const TRay drawn = client.SpreadShot(w, cone);
      TRay resolved;
      ASSERT_TRUE(ClientShotRay(server, w, client.ShotMessage(drawn.Origin, cone), resolved)) << i;
      EXPECT_TRUE(drawn.Direction.x == resolved.Direction.x && drawn.Direction.y == resolved.Direction.y &&
                  drawn.Direction.z == resolved.Direction.z)
          << i;
      EXPECT_EQ(AngleDegrees(drawn.Direction, resolved.Direction), 0);
      characters->Now += static_cast<uint32_t>(w.Sleep);
    }
  }
  // Claiming no spread while running: the server draws in half its own cone.
  TCharacter& server = Shooter(true);
  const TWeapon& w = *Weapons->Rifles[1];
  Move(server, 1.25f, 0);
  TNetMessage m = server.ShotMessage(server.GetShotRay().Origin, 0);
  m.S2 = "1";
  TRay resolved;
  ASSERT_TRUE(ClientShotRay(server, w, m, resolved));
  EXPECT_EQ(AngleDegrees(resolved.Direction, SpreadDirection(server.GetShotRay().Direction, 1, 77, 1)), 0);
}

}  // namespace
