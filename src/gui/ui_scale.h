// How large the 800 x 600 layout of menus, dialogs and HUD is drawn on a
// screen: Auto is the largest scale at which it still fits, min(width / 800,
// height / 600), so every window and line takes the share of the screen it
// takes at 800 x 600 and none passes an edge. A chosen scale is kept between
// 1 and that largest one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

float AutoUIScale(int32_t pixelWidth, int32_t pixelHeight);
// setting 0 is Auto.
float UIScaleFor(float setting, int32_t pixelWidth, int32_t pixelHeight);
// The scales Setup offers besides Auto: 1 and every quarter step up to what fits.
std::vector<float> UIScaleSteps(int32_t pixelWidth, int32_t pixelHeight);
// "1.5x"
std::string UIScaleText(float scale);
