// The characters' sounds, derived from what every seat sees of them.
#include "game/character_sounds.h"

#include <algorithm>
#include <cmath>

#include "fx/game_sounds.h"
#include "fx/openal.h"
#include "fx/sound_scene.h"
#include "game/characters.h"
#include "game/weapons.h"
#include "world/octree.h"

namespace {

TSoundScene* Scene() { return OpenAL ? OpenAL->Scene.get() : nullptr; }

// The listener's own steps are quieter than others': the player knows where
// it walks, and must hear the others over it.
constexpr float kOwnStepGain = 0.45f;
// Steps sound from the feet, a little above the floor the ray must not meet.
constexpr float kFeetBelowCentre = 0.7f;
constexpr uint32_t kPainEveryMs = 300;
constexpr int64_t kTimeLowMs = 10000;

}  // namespace

float TStepTracker::Stride(float runSpeed) { return std::clamp(0.45f * runSpeed, 0.5f, 1.6f); }

TStepTracker::TEvent TStepTracker::Update(const TVec3& p, bool grounded, float runSpeed, uint32_t now) {
  const float kStride = Stride(runSpeed);
  const float dx = p.x - last.x, dz = p.z - last.z, moved = std::sqrt(dx * dx + dz * dz);
  const uint32_t ms = now - lastTime;
  if (!known || moved > kTeleport || std::fabs(p.y - last.y) > kTeleport || ms > 1000) {
    known = true;
    last = p;
    lastTime = now;
    wasGrounded = grounded;
    highest = p.y;
    stride = kStride / 2;  // the first step of a run comes early
    return TEvent::None;
  }
  if (ms == 0) return TEvent::None;
  TEvent event = TEvent::None;
  const bool rising = p.y > last.y + 0.01f;
  if (wasGrounded && !grounded && rising) {
    event = TEvent::Jump;
  } else if (!wasGrounded && grounded) {
    const float fall = highest - p.y;
    event = fall > kHeavyFall ? TEvent::LandHeavy : fall > kAudibleFall ? TEvent::Land : TEvent::None;
    stride = 0;
  } else if (grounded) {
    const float speed = moved * 1000 / static_cast<float>(ms);
    if (speed > kAudibleShareOfRun * runSpeed) {
      stride += moved;
      if (stride >= kStride) {
        stride -= kStride;
        event = TEvent::Step;
      }
    } else {
      stride = kStride / 2;
    }
  }
  highest = grounded ? p.y : std::max(highest, p.y);
  wasGrounded = grounded;
  last = p;
  lastTime = now;
  return event;
}

std::string FireEvent(const TWeapon* weapon) { return weapon ? weapon->FireSound : "fire_pistol"; }

void TCharacterSounds::Update(TCharacters& all, uint32_t now, float runSpeed) {
  TSoundScene* scene = Scene();
  if (!scene) return;
  if (watched.size() < static_cast<size_t>(all.Count)) watched.resize(static_cast<size_t>(all.Count));
  for (int32_t i = 0; i < all.Count; ++i) {
    TCharacter* c = all.At(i);
    TWatched& w = watched[static_cast<size_t>(i)];
    if (!c || !c->Playing()) {
      w = TWatched{};
      continue;
    }
    const bool own = c == all.LocalCharacter;
    // Where this machine draws it (behind the newest datagram on a client);
    // the pose is the character's reference point, its body's centre lies
    // the model's offset from it.
    const TVec3 centre = VecAdd(c->DrawnPose().Position, VecSub(c->BoundSphere.Centre, c->Position()));
    if (w.Known && !w.Dead && c->Dead) scene->PlayAt(scene->Event("death"), centre, 1, own);
    if (w.Known && !c->Dead && c->Health < w.Health && static_cast<int32_t>(now - w.LastPain) >= 0) {
      scene->PlayAt(scene->Event("pain"), centre, 1, own);
      w.LastPain = now + kPainEveryMs;
    }
    w.Known = true;
    w.Health = c->Health;
    w.Dead = c->Dead;
    if (c->Dead) {
      w.Steps.Reset();
      continue;
    }
    TSurface surface = TSurface::Concrete;
    const bool grounded = scene->FloorBelow(centre, c->BoundSphere.Radius + 0.45f, surface);
    const TVec3 feet{centre.x, centre.y - kFeetBelowCentre, centre.z};
    const float gain = own ? kOwnStepGain : 1;
    switch (w.Steps.Update(centre, grounded, runSpeed, now)) {
      case TStepTracker::TEvent::Step:
        scene->PlayAt(scene->Event(std::string("step_") + SurfaceName(surface)), feet, gain, own);
        break;
      case TStepTracker::TEvent::Jump: scene->PlayAt(scene->Event("jump"), centre, gain, own); break;
      case TStepTracker::TEvent::Land: scene->PlayAt(scene->Event("land"), feet, gain, own); break;
      case TStepTracker::TEvent::LandHeavy: scene->PlayAt(scene->Event("land_heavy"), feet, gain, own); break;
      case TStepTracker::TEvent::None: break;
    }
  }
  Round(all);
}

void TCharacterSounds::Round(TCharacters& all) {
  const TCharacter* local = all.LocalCharacter;
  const bool over = all.RoundOver;
  if (roundKnown && over != roundOver && local && local->Playing()) {
    if (!over) {
      PlayOwnSound("round_start");
    } else {
      // The side with anybody standing took the round.
      bool mateStanding = false;
      for (int32_t i = 0; i < all.Count; ++i)
        if (const TCharacter* c = all.At(i); c && c->Playing() && !c->Dead && c->Team == local->Team) mateStanding = true;
      PlayOwnSound(mateStanding ? "round_won" : "round_lost");
    }
    timeLowHeard = false;
  }
  roundKnown = true;
  roundOver = over;
  const int64_t left = all.RoundTimeLeft();
  if (!over && left >= 0 && left <= kTimeLowMs && !timeLowHeard) {
    timeLowHeard = true;
    PlayOwnSound("time_low");
  }
}

void TCharacterSounds::DryFire(uint32_t now) {
  // One click a pull of the trigger, not one per cadence of automatic fire.
  constexpr uint32_t kDryFireEveryMs = 350;
  if (now - lastDryFire < kDryFireEveryMs) return;
  lastDryFire = now;
  PlayOwnSound("dry_fire");
}

void TCharacterSounds::Reloading(const TCharacter& who, const TWeapon& weapon) {
  TSoundScene* scene = Scene();
  if (!scene) return;
  const auto time = static_cast<uint32_t>(std::max(weapon.ReloadSleep, 0));
  const std::pair<const char*, uint32_t> stages[] = {
      {"reload_out", 0}, {"reload_in", time * 45 / 100}, {"reload_bolt", time * 80 / 100}};
  for (const auto& [event, delay] : stages) {
    if (&who == who.Owner.LocalCharacter)
      scene->PlayHere(scene->Event(event), 1, delay);
    else
      scene->PlayAt(scene->Event(event), who.ChestSphere.Centre, 1, false, delay);
  }
}

void TCharacterSounds::Drawn() { PlayOwnSound("draw"); }
void TCharacterSounds::Bought() { PlayOwnSound("buy"); }

void HitHeard(const TCharacter& target, int32_t zone) {
  TSoundScene* scene = Scene();
  if (!scene) return;
  const char* event = zone == kZoneHead ? "hit_head" : zone == kZoneChest && target.Armour > 0 ? "hit_armour" : "hit_body";
  const TSphere& where = zone == kZoneHead ? target.HeadSphere : zone == kZoneChest ? target.ChestSphere : target.LegsSphere;
  scene->PlayAt(scene->Event(event), where.Centre, 1, &target == target.Owner.LocalCharacter);
}

void ImpactHeard(const TOctree& octree, const TRay& ray) {
  // Farther than any map is wide: the shot flew out into the sky.
  constexpr float kReach = 400;
  TSoundScene* scene = Scene();
  if (!scene) return;
  const TTriangle* struck = nullptr;
  const float t = octree.FirstHit(ray, kReach, &struck);
  if (!struck) return;
  const TSurface surface = scene->SurfaceOf(*struck);
  // Gravel takes a bullet as the ground beneath it does.
  const TSurface sounding = surface == TSurface::Gravel ? TSurface::Concrete : surface;
  // Just off the surface, on the shooter's side: the occlusion ray must not
  // find the wall the bullet struck.
  const TVec3 at = VecAdd(ray.Origin, VecScale(ray.Direction, std::max(0.0f, t - 0.25f)));
  scene->PlayAt(scene->Event(std::string("impact_") + SurfaceName(sounding)), at);
  if (sounding != TSurface::Wood && scene->Roll(4) == 0) scene->PlayAt(scene->Event("ricochet"), at);
}
