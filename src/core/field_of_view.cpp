// The field of view from the setting's horizontal angle at 4:3.
#include "core/field_of_view.h"

#include <cmath>
#include <numbers>

double VerticalFieldOfView(double horizontalAt4x3) {
  const double halfWidth = std::tan(horizontalAt4x3 * std::numbers::pi / 360);
  return std::atan(halfWidth * 3 / 4) * 360 / std::numbers::pi;
}
