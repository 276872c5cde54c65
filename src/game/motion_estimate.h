// How fast a character moves and whether it is off the ground, from where it
// was at each tick: the same estimate on the shooter's machine (its own
// movement) and on the server (the datagrams it took), so both size a shot's
// cone alike without a word on the wire.
#pragma once
#include <cstdint>

#include "world/geometry.h"

class TMotionEstimate {
 public:
  // Speeds are measured over at least this long: datagrams come bunched.
  static constexpr uint32_t kWindowMs = 150;
  // Rising or falling faster than this (level units a second) is off the
  // ground: stairs and ramps climbed at a run stay below it, a jump does not.
  static constexpr float kAirborneSpeed = 1.6f;
  // A step longer than this between two samples starts the estimate afresh.
  static constexpr float kPlacementStep = 3.0f;

  void Sample(uint32_t now, const TVec3& position);
  // A new life: nothing before it counts.
  void Clear() { count = 0; }
  // Level units a second, horizontally and vertically, between the newest
  // sample and the newest one at least kWindowMs older (0 without one).
  float LevelSpeed() const;
  bool Airborne() const;

 private:
  struct TSample {
    uint32_t At;
    TVec3 Position;
  };
  bool Span(TSample& from, TSample& to) const;

  static constexpr int kSamples = 32;  // a tick each 10 ms or more covers the window
  TSample samples[kSamples] = {};
  int newest = -1, count = 0;
};
