// The cone of a shot and where in it the shot goes.
#include "game/shot_spread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TSpread SpreadForAccuracy(float accuracy, bool rifle) {
  // 1.1 at accuracy 0 down to 0.1 at 10: the best weapon still strays when
  // run with, jumped with or held down.
  const float a = std::isfinite(accuracy) ? std::clamp(accuracy, 0.0f, 10.0f) : 0.0f;
  const float inaccuracy = (11 - a) / 10;
  TSpread s;
  s.Still = rifle ? 0 : 0.5f * inaccuracy;
  s.Move = 5 * inaccuracy;
  s.Air = 8 * inaccuracy;
  s.PerShot = 0.5f * inaccuracy;
  s.MaxHeat = 5 * inaccuracy;
  s.Recovery = 10 * inaccuracy;  // the most heat is gone half a second after fire stops
  return s;
}

float ConeDegrees(const TSpread& spread, const TStance& stance, float heat) {
  const float speed = std::isfinite(stance.SpeedShare) ? std::clamp(stance.SpeedShare, 0.0f, kMaxSpreadSpeedShare) : 0;
  const float posture = std::isfinite(stance.Posture) ? std::clamp(stance.Posture, 0.0f, 1.0f) : 1;
  const float moving = spread.Still + spread.Move * speed + (stance.InAir ? spread.Air : 0);
  return std::min(kMaxSpreadDegrees, moving * posture + std::max(0.0f, heat));
}

float TFireHeat::At(const TSpread& spread, int32_t cadenceMs, uint32_t now) const {
  if (!fired) return 0;
  const double pause = static_cast<double>(static_cast<int32_t>(now - last)) - std::max(cadenceMs, 0) - kSpreadGraceMs;
  if (pause <= 0) return heat;
  return static_cast<float>(std::max(0.0, heat - spread.Recovery * pause / 1000));
}

void TFireHeat::Fired(const TSpread& spread, int32_t cadenceMs, uint32_t now) {
  heat = std::min(spread.MaxHeat, At(spread, cadenceMs, now) + spread.PerShot);
  last = now;
  fired = true;
}

namespace {

// SplitMix64's finaliser: every input bit reaches every output bit.
uint64_t MixBits(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double UnitFromBits(uint64_t bits) { return static_cast<double>(bits >> 11) / 9007199254740992.0; }  // [0, 1)

}  // namespace

TVec3 SpreadDirection(const TVec3& view, float coneDeg, uint32_t seed, uint32_t shot) {
  if (!(coneDeg > 0)) return view;
  const uint64_t key = (uint64_t{seed} << 32) | shot;
  const double radius = std::sqrt(UnitFromBits(MixBits(key))) * std::min(coneDeg, kMaxSpreadDegrees);
  const double around = 2 * std::numbers::pi * UnitFromBits(MixBits(key ^ 0x9E3779B97F4A7C15ull));
  // Two axes across the view: level to its side, and up from it (views are
  // never vertical: the pitch limit stops short of it).
  const double vx = view.x, vy = view.y, vz = view.z;
  double sx = -vz, sz = vx;
  const double side = std::hypot(sx, sz);
  if (side > 0) {
    sx /= side;
    sz /= side;
  } else {
    sx = 1;
    sz = 0;
  }
  const double ux = vy * sz, uy = vz * sx - vx * sz, uz = -vy * sx;  // view x side, unit length
  const double t = std::tan(radius * std::numbers::pi / 180), a = t * std::cos(around), b = t * std::sin(around);
  const double dx = vx + a * sx + b * ux, dy = vy + b * uy, dz = vz + a * sz + b * uz;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  return MakeVec3(static_cast<float>(dx / length), static_cast<float>(dy / length), static_cast<float>(dz / length));
}
