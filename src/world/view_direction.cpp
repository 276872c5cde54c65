// The view's forward vector, its inverse and the eye's side offset.
#include "world/view_direction.h"

#include <cmath>
#include <numbers>

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
float Degrees(double radians) { return static_cast<float>(radians * 180 / std::numbers::pi); }

}  // namespace

TVec3 ViewDirection(float yawDeg, float pitchDeg) {
  // The trigonometry is done in double, then cast.
  const double y = Radians(yawDeg), p = Radians(pitchDeg);
  // For example, yaw 90 and pitch 0 give (0, 0, 1); pitch 90 gives (0, -1, 0).
  return MakeVec3(static_cast<float>(std::cos(p) * std::cos(y)), static_cast<float>(-std::sin(p)),
                  static_cast<float>(std::cos(p) * std::sin(y)));
}

void ViewAngles(const TVec3& direction, float& yawDeg, float& pitchDeg) {
  const double level = std::hypot(double{direction.x}, double{direction.z});
  // atan2 yields yaw in (-180, 180], whatever the yaw that produced the direction.
  yawDeg = level > 0 ? Degrees(std::atan2(direction.z, direction.x)) : 0;
  pitchDeg = Degrees(std::atan2(-double{direction.y}, level));
}

TVec3 EyeOffset(float yawDeg) {
  const double y = Radians(yawDeg);
  // For example, yaw 0 gives (0, 0, -0.2), at right angles to the forward (1, 0, 0).
  return MakeVec3(static_cast<float>(std::sin(y) * kEyeSideOffset), 0,
                  static_cast<float>(-std::cos(y) * kEyeSideOffset));
}
