// Spread: every shot leaves within a cone around the view. The cone's
// half-angle is the weapon's own figure for standing still, grown by the
// shooter's speed and by being off the ground, scaled by the stance, plus the
// heat of sustained fire, which each shot raises and which falls once fire
// stops. Where in the cone a shot goes is drawn from the life's seed and the
// shot's number, so the shooter and the server draw the same direction and
// nobody can pick a better one.
#pragma once
#include <cstdint>
#include <string>

#include "world/geometry.h"

// A weapon's figures, degrees of half-angle (the keys of its config.ini in
// brackets).
struct TSpread {
  float Still = 0;     // standing still, no heat (spreadstill)
  float Move = 0;      // added at running speed, in proportion to speed (spreadmove)
  float Air = 0;       // added off the ground (spreadair)
  float PerShot = 0;   // heat each shot adds (spreadshot)
  float MaxHeat = 0;   // the most heat sustained fire reaches (spreadmax)
  float Recovery = 0;  // heat lost a second once fire stops (spreadrecovery, degrees a second)
};

// The figures a weapon of this shop accuracy (0 .. 10, higher is better)
// has unless its file says otherwise: every one shrinks as accuracy grows, so
// the shop's figure orders the weapons in every situation. A rifle's first
// shot standing still is exact; a pistol's is not quite.
TSpread SpreadForAccuracy(float accuracy, bool rifle);

// The largest figure a file may give; more is clamped to it.
inline constexpr float kMaxSpreadDegrees = 45;
// The heat recovery a file may give at most, degrees a second.
inline constexpr float kMaxSpreadRecovery = 1000;

// What the shooter is doing: speed as a share of running speed (walking is
// about half), whether off the ground, and the stance's factor (1 standing;
// the hook for crouching, which will shrink it).
struct TStance {
  float SpeedShare = 0;
  bool InAir = false;
  float Posture = 1;
};

// Speed beyond this share of running speed (a fall, a push) spreads no more.
inline constexpr float kMaxSpreadSpeedShare = 1.5f;

// The cone's half-angle, degrees.
float ConeDegrees(const TSpread& spread, const TStance& stance, float heat);

// Sustained fire. Heat holds while shots follow at the weapon's cadence and
// falls at the weapon's recovery once a pause exceeds the cadence by
// kSpreadGraceMs.
inline constexpr int32_t kSpreadGraceMs = 60;
class TFireHeat {
 public:
  float At(const TSpread& spread, int32_t cadenceMs, uint32_t now) const;
  // A shot at `now`: the heat it leaves for the next.
  void Fired(const TSpread& spread, int32_t cadenceMs, uint32_t now);
  void Clear() { *this = TFireHeat(); }

 private:
  float heat = 0;
  uint32_t last = 0;
  bool fired = false;
};

// The direction of shot `shot` of the life whose seed is `seed`, within a cone
// of `coneDeg` around `view` (unit length): uniform over the cone's disc. The
// same arguments give the same bits on every machine.
TVec3 SpreadDirection(const TVec3& view, float coneDeg, uint32_t seed, uint32_t shot);
