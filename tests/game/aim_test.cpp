// Aiming: a shot goes where the view looks, up and down as well as level, and
// the view a bot turns to passes through what it aims at.
#include "game_fixture.h"

#include <cmath>
#include <numbers>

namespace {

class AimTest : public GameTest {};

double AimRadians(double degrees) { return degrees * std::numbers::pi / 180; }

// The distance from p to the ray's line beyond its origin.
double MissDistance(const TRay& ray, const TVec3& p) {
  const TVec3 to = VecSub(p, ray.Origin);
  return VecLength(VecSub(to, VecScale(ray.Direction, VecDot(to, ray.Direction))));
}

// A rifleman standing still looks (as the camera turns the view) at the head of
// somebody 6 m above his eyes and 10 m away, and fires once: a head hit.
TEST_F(AimTest, AHeadAtHeight) {
  for (float yaw : {0.0f, 135.0f, -60.0f}) {
    SCOPED_TRACE(yaw);
    MakeCharacters();
    TCharacter& shooter = Player(0, {0, 1, 0});
    characters->LocalCharacter = &shooter;
    const float pitch = static_cast<float>(-std::atan2(6.0, 10.0) * 180 / std::numbers::pi);
    shooter.SetView(yaw, pitch);
    const TVec3 eye = shooter.GetShotRay().Origin;
    const TVec3 head = VecAdd(eye, {static_cast<float>(10 * std::cos(AimRadians(yaw))), 6,
                                    static_cast<float>(10 * std::sin(AimRadians(yaw)))});
    TCharacter& target = Player(10, {0, 0, 0});
    target.MoveCentreTo(VecSub(head, VecSub(target.HeadSphere.Centre, target.BoundSphere.Centre)));
    EXPECT_EQ(HitZone(shooter.GetShotRay(), target, nullptr), kZoneHead);

    shooter.RifleIndex = 0;
    shooter.RifleShots = 10;
    shooter.SetWeaponSlot(0);
    characters->Now = 100000;
    console.clear();
    shooter.Shoot();
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console[0], "Hit, Head");
    EXPECT_LT(target.Health, 100);
  }
}

// The view toward a point passes through it: near and far, above, below and
// level, and from the eye's side offset at every bearing.
TEST_F(AimTest, TheViewTowardAPointShootsThroughIt) {
  MakeCharacters();
  TCharacter& bot = Player(0, {1, 1, -2});
  for (float height : {-3.0f, 0.0f, 1.5f, 6.0f, 20.0f})
    for (float distance : {0.5f, 3.0f, 10.0f, 60.0f})
      for (float bearing : {0.0f, 100.0f, -170.0f}) {
        SCOPED_TRACE(testing::Message() << "height " << height << " distance " << distance << " bearing " << bearing);
        const TVec3 at = VecAdd(bot.HeadSphere.Centre, {static_cast<float>(distance * std::cos(AimRadians(bearing))),
                                                        height,
                                                        static_cast<float>(distance * std::sin(AimRadians(bearing)))});
        float yaw = 0, pitch = 0;
        bot.ViewToward(at, yaw, pitch);
        bot.SetView(yaw, pitch);
        const TRay ray = bot.GetShotRay();
        EXPECT_LT(MissDistance(ray, at), 1e-3 * (1 + distance + std::fabs(height)));
        EXPECT_GT(VecDot(VecSub(at, ray.Origin), ray.Direction), 0);
      }
}

}  // namespace
