// Shots: the ray from the eyes, cadence, rounds and reloading, and resolving
// a shot into hit zones, damage, armour, deaths and kills.
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/console_sink.h"
#include "core/game_settings.h"
#include "core/platform.h"
#include "fx/game_sounds.h"
#include "game/character.h"
#include "game/characters.h"
#include "game/net_rules.h"
#include "game/weapons.h"
#include "net/network.h"
#include "world/level.h"
#include "world/octree.h"
#include "world/view_direction.h"

int32_t RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);  // the default rounding mode: ties to even
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int32_t ShotDamage(const TWeapon& weapon, double factor) {
  return RoundToInt(Random(10) + factor * weapon.Damage - 5);
}

int32_t HitZone(const TRay& ray, const TCharacter& target, const TOctree* octree) {
  if (!RaySphere(target.BoundSphere, ray)) return kZoneMiss;
  int32_t zone = kZoneMiss;
  if (RaySphere(target.HeadSphere, ray)) zone = kZoneHead;
  if (RaySphere(target.ChestSphere, ray)) zone = kZoneChest;
  if (RaySphere(target.LegsSphere, ray)) zone = kZoneLegs;
  if (zone != kZoneMiss && octree) {
    float distance = VecLength(VecSub(target.BoundSphere.Centre, ray.Origin));
    if (octree->SegmentBlocked(ray, distance)) return kZoneMiss;
  }
  return zone;
}

int32_t MaxBodyShotDamage(const TWeapon& weapon) { return RoundToInt(9 + 2.5 * weapon.Damage - 5); }

TRay TCharacter::GetShotRay() const {
  const TVec3 offset = EyeOffset(Yaw);
  return {{X + offset.x, HeadSphere.Centre.y, Z + offset.z}, ViewDirection(Yaw, Pitch)};
}

void TCharacter::ViewToward(const TVec3& to, float& yaw, float& pitch) const {
  // The eye sits kEyeSideOffset to the left across the view, so the view that
  // passes through `to` is turned from the body's bearing by the angle that
  // offset subtends; from nearer than the offset the bearing is the best there is.
  const double dx = to.x - X, dz = to.z - Z, level = std::hypot(dx, dz);
  float unused = 0;
  ViewAngles(MakeVec3(static_cast<float>(dx), 0, static_cast<float>(dz)), yaw, unused);
  if (level > kEyeSideOffset)
    yaw += static_cast<float>(std::asin(kEyeSideOffset / level) * 180 / std::numbers::pi);
  const TVec3 eye = VecAdd(MakeVec3(X, HeadSphere.Centre.y, Z), EyeOffset(yaw));
  ViewAngles(VecSub(to, eye), unused, pitch);
}

TStance TCharacter::Stance() const {
  const TGameSettings* settings = NetRuleHooks.Settings;
  const float run = RunSpeedOf(settings ? settings->Speed : TMoveInput().Speed);
  TStance stance;
  stance.SpeedShare = run > 0 ? Motion.LevelSpeed() / run : 0;
  stance.InAir = Motion.Airborne();
  return stance;
}

float TCharacter::NextCone(const TWeapon& weapon) const {
  return ConeDegrees(weapon.Spread, Stance(), Heat.At(weapon.Spread, weapon.Sleep, Owner.Now));
}

TRay TCharacter::SpreadShot(const TWeapon& weapon, float cone) {
  return NumberedShot(weapon, cone, GetShotRay().Origin, Yaw, Pitch);
}

TRay TCharacter::NumberedShot(const TWeapon& weapon, float cone, const TVec3& eye, float yaw, float pitch) {
  ShotNumber += 1;
  Heat.Fired(weapon.Spread, weapon.Sleep, Owner.Now);
  return {eye, SpreadDirection(ViewDirection(yaw, pitch), cone, ShotSeed, ShotNumber)};
}

TNetMessage TCharacter::ShotMessage(const TVec3& eye, float cone) const {
  // The view and the shot's number, not a direction: the server draws the
  // same spread from the life's seed (ClientShotRay).
  TNetMessage m = MakeMessage(ClientMsg::Shot, "", std::to_string(ShotNumber), std::to_string(ShotSeed));
  const float f[6] = {eye.x, eye.y, eye.z, Yaw, Pitch, cone};
  for (int i = 0; i < 6; ++i) m.F[i] = f[i];
  return m;
}

void TCharacter::StartShotLife(uint32_t seed) {
  ShotSeed = seed;
  ShotNumber = 0;
  Heat.Clear();
  Motion.Clear();
  Recoil.Clear();
}

// The weapon in the slot and its counters; null weapon for slots 2 and 3, a
// negative index or one beyond the list.
struct TSlotState {
  const TWeapon* Weapon = nullptr;
  uint32_t* Magazines = nullptr;
  int32_t* Shots = nullptr;
  uint32_t* LastShot = nullptr;
};

static TSlotState SlotState(TCharacter& c) {
  TSlotState s;
  const std::vector<std::unique_ptr<TWeapon>>* list = nullptr;
  int32_t index = -1;
  if (c.WeaponSlot == 0) {
    s = {nullptr, &c.RifleMagazines, &c.RifleShots, &c.RifleLastShot};
    index = c.RifleIndex;
    if (Weapons) list = &Weapons->Rifles;
  } else if (c.WeaponSlot == 1) {
    s = {nullptr, &c.PistolMagazines, &c.PistolShots, &c.PistolLastShot};
    index = c.PistolIndex;
    if (Weapons) list = &Weapons->Pistols;
  }
  if (list && index >= 0 && static_cast<size_t>(index) < list->size()) s.Weapon = (*list)[static_cast<size_t>(index)].get();
  return s;
}

const TWeapon* WeaponInHand(TCharacter& c) { return SlotState(c).Weapon; }

void TCharacter::Shoot() {
  TSlotState slot = SlotState(*this);
  if (!slot.Weapon) return;
  const TWeapon& w = *slot.Weapon;
  const uint32_t now = Owner.Now;
  if (!(uint64_t{now} > uint64_t{*slot.LastShot} + static_cast<uint64_t>(w.Sleep))) return;
  if (Owner.HasReloaded && !(now - Owner.ReloadStart > static_cast<uint32_t>(w.ReloadSleep))) return;
  if (*slot.Shots <= 0) {
    if (IsLocal()) Owner.Sounds.DryFire(now);
    return;
  }
  *slot.LastShot = now;
  const float cone = NextCone(w);
  const TRay ray = SpreadShot(w, cone);
  if (Network && Network->IsClient) {
    TNetMessage m = ShotMessage(ray.Origin, cone);
    // The moment of the picture the player aimed at, for the server to resolve the shot there.
    if (Network->Client && Network->Client->PeerStamps && Owner.ServerClock.Known())
      m.S1 = std::to_string(std::llround(Owner.ServerClock.DrawTime(Owner.Now)) & kStampMask);
    Network->SendToServer(m);
  } else {
    // The server, or a game without a session, resolves its own shots.
    FireRay(ray, w);
  }
  *slot.Shots -= 1;
  if (Owner.Effects) Owner.Effects->RestartMuzzleFlash();
  if (IsLocal()) {
    PlayOwnSound(FireEvent(&w));
    // Only after the shot has left along the view it was aimed with.
    float yaw = Yaw, pitch = Pitch;
    Recoil.Fired(w.Recoil, w.Sleep, now, yaw, pitch);
    SetView(yaw, pitch);
  }
}

void TCharacter::SettleRecoil() {
  float pitch = Pitch;
  Recoil.Settle(Owner.Now, pitch);
  SetView(Yaw, pitch);
}

void TCharacter::Reload() {
  TSlotState slot = SlotState(*this);
  if (!slot.Weapon || *slot.Magazines < 1) return;
  *slot.Magazines -= 1;
  *slot.Shots = slot.Weapon->MagazineShots;
  Owner.ReloadStart = Owner.Now;
  Owner.HasReloaded = true;
  Owner.Sounds.Reloading(*this, *slot.Weapon);
}

void RewindAndFire(TCharacters& all, TCharacter& shooter, const TRay& ray, const TWeapon& weapon, uint32_t when) {
  struct TMoved {
    TCharacter* Who;
    TVec3 Was;
  };
  std::vector<TMoved> moved;
  for (int32_t i = 0; i < all.Count; ++i) {
    TCharacter* t = all.At(i);
    // Not yet recorded since the moment asked for: it is still where it is.
    if (!t || t == &shooter || t->Dead || t->History.Empty() || static_cast<int32_t>(when - t->History.Newest()) >= 0)
      continue;
    const TVec3 then = t->History.At(when).Position;
    moved.push_back({t, t->Position()});
    t->SetPosition(then.x, then.y, then.z);
  }
  shooter.FireRay(ray, weapon);
  for (const TMoved& m : moved) m.Who->SetPosition(m.Was.x, m.Was.y, m.Was.z);
}

void TCharacter::FireRay(const TRay& shot, const TWeapon& weapon) {
  // A dead player cannot shoot, whatever a peer sends.
  if (Dead) return;
  TRay ray = shot;
  if (!std::isfinite(ray.Origin.x) || !std::isfinite(ray.Origin.y) || !std::isfinite(ray.Origin.z)) return;
  ray.Direction = VecNormalize(ray.Direction);
  const TVec3& d = ray.Direction;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || VecLength(d) == 0) return;

  const bool server = Network && Network->IsServer;
  const bool friendlyFire = Network && Network->FriendlyFire();
  // The hit lines are the shooter's own feedback: with bots and clients
  // resolved here too, the host's messages would otherwise fill with the
  // hits of everybody else (and a dedicated server's log with all of them).
  const bool mine = this == Owner.LocalCharacter;
  ++ShotsFired;
  if (!mine && GameHooks.ShotHeard) GameHooks.ShotHeard(HeadSphere.Centre, FireEvent(&weapon));
  auto tell = [mine](const std::string& line) {
    if (mine) ConsolePrint(line);
  };
  const TOctree* octree = Owner.Level() ? Owner.Level()->Octree.get() : nullptr;
  bool struckSomebody = false;
  for (int32_t i = 0; i < Owner.Count; ++i) {
    TCharacter* t = Owner.At(i);
    if (!t || t == this || t->Dead) continue;
    if (t->Team == Team && !friendlyFire) continue;
    int32_t zone = HitZone(ray, *t, octree);
    if (zone != kZoneMiss) {
      // Heard before the damage: the armour it meets is the armour it had.
      HitHeard(*t, zone);
      struckSomebody = true;
    }
    int32_t damage = 0;
    if (zone == kZoneHead) {
      damage = ShotDamage(weapon, 6);
      if (Random(t->Armour) > 65) damage = 0;
      tell("Hit, Head");
    } else if (zone == kZoneChest) {
      int32_t full = ShotDamage(weapon, 2.5);
      damage = RoundToInt(full - static_cast<double>(t->Armour) * full / 200);
      t->SetArmour(Random(damage));
      if (server && t->Id > 0) Network->SendToPlayer(t->Id, MakeMessage(ServerMsg::Armour, std::to_string(t->Armour)));
      tell("Hit, Chest");
    } else if (zone == kZoneLegs) {
      damage = ShotDamage(weapon, 1);
      tell("Hit, Legs");
    } else {
      continue;
    }
    int64_t health = int64_t{t->Health} - damage;
    t->SetHealth(static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(health, INT32_MAX), INT32_MIN)));
    if (t->Dead) {
      Owner.KillFeed.Killed(*this, *t, zone == kZoneHead);
      SetKills(Kills + 1);
    }
    tell(std::to_string(damage) + " DMG!");
    if (server && t->Id > 0) Network->SendToPlayer(t->Id, MakeMessage(ServerMsg::Health, std::to_string(t->Health)));
  }
  if (!struckSomebody && octree) ImpactHeard(*octree, ray);
}
