// The speed and the airborne state of a character from its sampled positions.
#include "game/motion_estimate.h"

#include <cmath>

void TMotionEstimate::Sample(uint32_t now, const TVec3& position) {
  // A step no walk or fall makes in a tick is a placement: a respawn or a
  // correction, no motion at all.
  if (count > 0 && VecLength(VecSub(position, samples[newest].Position)) > kPlacementStep) count = 0;
  if (count > 0 && samples[newest].At == now) {
    samples[newest].Position = position;
    return;
  }
  newest = (newest + 1) % kSamples;
  samples[newest] = {now, position};
  if (count < kSamples) ++count;
}

bool TMotionEstimate::Span(TSample& from, TSample& to) const {
  if (count < 2) return false;
  to = samples[newest];
  for (int k = 1; k < count; ++k) {
    const TSample& s = samples[(newest - k + kSamples) % kSamples];
    from = s;
    if (to.At - s.At >= kWindowMs) return true;
  }
  // Fewer than kWindowMs of samples: the oldest there is, if it spans any time.
  return to.At != from.At;
}

float TMotionEstimate::LevelSpeed() const {
  TSample from, to;
  if (!Span(from, to)) return 0;
  const double dx = to.Position.x - from.Position.x, dz = to.Position.z - from.Position.z;
  return static_cast<float>(std::hypot(dx, dz) * 1000 / (to.At - from.At));
}

bool TMotionEstimate::Airborne() const {
  TSample from, to;
  if (!Span(from, to)) return false;
  return std::fabs(double{to.Position.y} - from.Position.y) * 1000 / (to.At - from.At) > kAirborneSpeed;
}
