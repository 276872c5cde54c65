// The server resolves a client's shot only when the client could have fired
// it: alive, a weapon in the slot, in the weapon's cadence (less a quarter
// for network jitter), from within 2 units of its own head, as the next shot
// of the life whose seed the server handed out.
#include "net_fixture.h"

#include "game/weapons.h"
#include "world/view_direction.h"

#include <optional>

namespace {

class NetShotTest : public NetServerTest {
 protected:
  void SetUp() override {
    NetServerTest::SetUp();
    Serve();
    peer = &Join("Shooter", 0);
    shooter = Characters->At(1);
    peer->Send(State("Shooter", 0, 0, 1, 0, -1));  // model 0, pistol 0 in hand
    ASSERT_TRUE(PollUntil([&] { return shooter->ModelNr == 0; }));
    shooter->SetHealth(100);  // revived: the server hands the life's seed out
    ASSERT_TRUE(PollUntil([&] { return peer->CountOf(28) > 0; }));
    shooter->MoveCentreTo({0, 1, 0});
    victim = Characters->At(0);
    victim->SetModel(10);
    victim->SetHealth(100);
    victim->MoveCentreTo({0, 1, -5});
    Characters->Now = 100000;
  }
  // Sends shot `number` (the next one by default) of the life's seed from
  // origin at the victim's chest, claiming no spread, and waits until the
  // server has handled it (a chat sent after it has come back).
  void Shoot(TVec3 origin, uint32_t number = 0, std::optional<uint32_t> seed = std::nullopt) {
    float yaw = 0, pitch = 0;
    ViewAngles(VecSub(victim->ChestSphere.Centre, origin), yaw, pitch);
    TWireMessage m = Wire(4, "", std::to_string(number ? number : shooter->ShotNumber + 1),
                        std::to_string(seed ? *seed : Seed()));
    const float f[6] = {origin.x, origin.y, origin.z, yaw, pitch, 0};
    for (int i = 0; i < 6; ++i) m.F[i] = f[i];
    peer->Send(m);
    const int before = peer->CountOf(5);
    peer->Send(Wire(2, "", "after"));
    ASSERT_TRUE(PollUntil([&] { return peer->CountOf(5) > before; }));
  }
  // The seed of the shooter's life as the server told the peer (message 28).
  uint32_t Seed() const {
    const TWireMessage* m = nullptr;
    for (const TWireMessage& r : peer->Received)
      if (r.Code == 28) m = &r;
    return m ? static_cast<uint32_t>(std::stoul(m->S[0])) : 0;
  }
  bool Hit() {
    const bool hit = victim->Health < 100;
    victim->SetHealth(100);
    return hit;
  }
  TVec3 Head() const { return shooter->HeadSphere.Centre; }
  uint32_t Sleep() const { return static_cast<uint32_t>(Weapons->Pistols[0]->Sleep); }

  TWirePeer* peer = nullptr;
  TCharacter* shooter = nullptr;
  TCharacter* victim = nullptr;
};

}  // namespace

TEST_F(NetShotTest, AShotHitsOnlyWhenTheShooterCouldHaveFiredIt) {
  Shoot(Head());
  EXPECT_TRUE(Hit());

  Characters->Now += Sleep();
  Shoot(VecAdd(Head(), {2.5f, 0, 0}));  // too far from its head
  EXPECT_FALSE(Hit());
  Shoot(VecAdd(Head(), {0, 0, -1.5f}));  // within 2 units
  EXPECT_TRUE(Hit());

  Characters->Now += Sleep();
  shooter->WeaponSlot = 2;
  Shoot(Head());
  EXPECT_FALSE(Hit());
  shooter->WeaponSlot = 1;
  shooter->PistolIndex = -1;
  Shoot(Head());
  EXPECT_FALSE(Hit());
  shooter->PistolIndex = 0;
  shooter->SetDead(true);
  Shoot(Head());
  EXPECT_FALSE(Hit());
}

TEST_F(NetShotTest, ShotsFasterThanTheWeaponAllowsLessAQuarterAreIgnored) {
  Shoot(Head());
  EXPECT_TRUE(Hit());
  Characters->Now += Sleep() * 3 / 4 - 1;  // beyond the allowance
  Shoot(Head());
  EXPECT_FALSE(Hit());
  Characters->Now += 1;  // exactly three quarters of Sleep after the last accepted shot
  Shoot(Head());
  EXPECT_TRUE(Hit());
}

// The seed comes with each revival; only the next number of that life hits: a
// repeated one, one that runs ahead and one of another life never do.
TEST_F(NetShotTest, OnlyTheNextShotNumberOfThisLifeHits) {
  EXPECT_EQ(Seed(), shooter->ShotSeed);
  Shoot(Head(), 1);
  EXPECT_TRUE(Hit());
  Characters->Now += Sleep();
  Shoot(Head(), 1);  // again
  EXPECT_FALSE(Hit());
  Characters->Now += Sleep();
  Shoot(Head(), 3);  // ahead of the cadence: 2 was never fired
  EXPECT_FALSE(Hit());
  Shoot(Head(), 2);
  EXPECT_TRUE(Hit());

  const uint32_t oldSeed = Seed();
  shooter->SetDead(true);
  shooter->SetHealth(100);
  ASSERT_TRUE(PollUntil([&] { return Seed() != oldSeed; }));
  EXPECT_EQ(Seed(), shooter->ShotSeed);
  Characters->Now += Sleep();
  Shoot(Head(), 1, oldSeed);  // the last life's seed
  EXPECT_FALSE(Hit());
  EXPECT_EQ(shooter->ShotNumber, 0u);
  Shoot(Head(), 1);
  EXPECT_EQ(shooter->ShotNumber, 1u);
  EXPECT_TRUE(Hit());
}
