// The UI scale of a screen.
#include "gui/ui_scale.h"

#include "core/convert.h"

#include <algorithm>

float AutoUIScale(int32_t pixelWidth, int32_t pixelHeight) {
  return std::max(0.05f, std::min(pixelWidth / 800.0f, pixelHeight / 600.0f));
}

float UIScaleFor(float setting, int32_t pixelWidth, int32_t pixelHeight) {
  const float fits = AutoUIScale(pixelWidth, pixelHeight);
  // Zero, negative and NaN settings all mean Auto.
  if (!(setting > 0)) return fits;
  // On 1920 x 1080, where 1.8 fits, a setting of 0.5 becomes 1 and 3 becomes 1.8; below 800 x 600
  // the upper bound stays at 1.
  return std::clamp(setting, 1.0f, std::max(1.0f, fits));
}

std::vector<float> UIScaleSteps(int32_t pixelWidth, int32_t pixelHeight) {
  std::vector<float> steps{1};
  // On that same screen the quarter steps give 1, 1.25, 1.5 and 1.75.
  for (float s = 1.25f; s <= AutoUIScale(pixelWidth, pixelHeight); s += 0.25f) steps.push_back(s);
  return steps;
}

std::string UIScaleText(float scale) { return FloatToStr(scale) + "x"; }
