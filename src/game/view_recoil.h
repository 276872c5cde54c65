// Recoil: sustained fire climbs the local player's view by a pattern of the
// weapon's class, and once fire stops the view settles back by what it
// climbed. Each shot still leaves along the view as it was when fired, so the
// server resolves shots as before; bots aim anew for every shot and have none.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct TRecoilPattern {
  float Climb = 0;     // degrees each shot lifts the view
  float MaxClimb = 0;  // the most one burst climbs in all
  // Degrees of yaw of the burst's shots 1 to 4, then again: they sum to 0,
  // so a long burst sways without walking off.
  std::array<float, 4> Sway{};
  float Settle = 0;  // degrees a second the view comes back once fire stops
};

// The pattern of a weapon class, the fire sound's (pistol, revolver,
// machinepistol, smg, assault, battle, sniper, mg); any other has a pistol's.
const TRecoilPattern& RecoilForClass(const std::string& weaponClass);

class TViewRecoil {
 public:
  // A shot at `now` has just left along (yaw, pitch): lifts them for the next,
  // never steeper than the camera's pitch limit.
  void Fired(const TRecoilPattern& pattern, int32_t cadenceMs, uint32_t now, float& yaw, float& pitch);
  // Once a pause exceeds the cadence by kSpreadGraceMs, as heat does, brings
  // the pitch back by what is left of the climb.
  void Settle(uint32_t now, float& pitch);
  void Clear() { *this = TViewRecoil(); }

 private:
  // A view pulled down since this last left it has taken back that much of
  // the climb itself: settling never takes it below where the player aimed.
  void FollowAim(float pitch);

  float climbed = 0;  // degrees still to come back
  float left = 0;     // the pitch this last left the view at
  float settleRate = 0;
  uint32_t settleFrom = 0;  // the moment settling has been applied up to
  uint32_t shots = 0;       // of the current burst
};
