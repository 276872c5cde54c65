// The window size the game asks for and its fallback.
#include "core/video_mode.h"

#include "core/config.h"

#include <algorithm>

TDisplayInfo DisplayInfo;

std::string TVideoMode::Text() const { return std::to_string(Width) + " * " + std::to_string(Height); }

std::vector<TVideoMode> SortedModes(std::vector<TVideoMode> modes) {
  // Modes with either side below the smallest drawn window are dropped before sorting, so they
  // never reach Setup's list.
  std::erase_if(modes, [](const TVideoMode& m) {
    return m.Width < TVideoConfig::kMinResolutionX || m.Height < TVideoConfig::kMinResolutionY;
  });
  std::sort(modes.begin(), modes.end(), [](const TVideoMode& a, const TVideoMode& b) {
    // Wider first, and equal widths by taller first: 1920 x 1200, then 1920 x 1080, then 1680 x
    // 1050.
    return a.Width != b.Width ? a.Width > b.Width : a.Height > b.Height;
  });
  // std::unique drops only neighbouring repeats; the sort puts equal modes next to each other, and
  // the defaulted == compares both sides.
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  return modes;
}

TVideoMode WindowInside(const TVideoMode& desktop) {
  // The steps are integer steps: 1366 * 5 / 6 = 1138, then / 2 * 2 = 1138; 768 gives 640. The max
  // keeps each side at least the smallest window.
  auto side = [](int32_t pixels, int32_t least) { return std::max(least, pixels * 5 / 6 / 2 * 2); };
  return {side(desktop.Width, TVideoConfig::kMinResolutionX), side(desktop.Height, TVideoConfig::kMinResolutionY)};
}

TVideoMode RequestedMode(const TVideoMode& setting, bool fullscreen, const TVideoMode& desktop) {
  // Both sides must be positive; a setting with only one side zero also counts as the desktop's
  // size.
  if (setting.Width > 0 && setting.Height > 0) return setting;
  if (desktop.Width <= 0 || desktop.Height <= 0) return {800, 600};
  return fullscreen ? desktop : WindowInside(desktop);
}

TVideoMode FallbackWindow(const TVideoMode& refused, const TVideoMode& desktop) {
  // With an unknown desktop there is nothing to fit inside, so the refused size comes back
  // unchanged.
  if (desktop.Width <= 0 || desktop.Height <= 0) return refused;
  const TVideoMode inside = WindowInside(desktop);
  // Each side is clamped on its own: 1920 x 1080 refused on a 1366 x 768 desktop gives 1138 x 640.
  return {std::min(refused.Width, inside.Width), std::min(refused.Height, inside.Height)};
}
