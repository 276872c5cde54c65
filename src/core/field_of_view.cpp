// The field of view from the setting's horizontal angle at 4:3.
#include "core/field_of_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Scales the half-angle tangent by 3/4: 90 degrees gives tan 45 = 1, then 0.75, atan 36.87,
// doubled about 73.7 vertical degrees.
double VerticalFieldOfView(double horizontalAt4x3) {
  const double halfWidth = std::tan(horizontalAt4x3 * std::numbers::pi / 360);
  return std::atan(halfWidth * 3 / 4) * 360 / std::numbers::pi;
}

double PixelsOffCentre(double angleDeg, double verticalDeg, int screenHeight) {
  // A NaN angle is treated as 0.
  const double angle = std::clamp(std::isnan(angleDeg) ? 0 : angleDeg, 0.0, 89.0);
  return std::tan(angle * std::numbers::pi / 180) / std::tan(verticalDeg * std::numbers::pi / 360) * screenHeight / 2;
}
