// Which window size the game asks the display for, and what it does when the
// display says no: plain arithmetic over the desktop's size and the modes the
// display reports, so it is tested without a display. The platform layer
// (sdl_unit.cpp) asks SDL and hands the answers here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TVideoMode {
  int32_t Width = 0, Height = 0;
  bool operator==(const TVideoMode&) const = default;
  // "1920 * 1080", as Setup lists a mode.
  std::string Text() const;
};

// What the display said before the first mode was set, kept for the run:
// the desktop's own size (0 x 0 when SDL could not tell) and its full-screen
// modes, largest first, without repeats.
struct TDisplayInfo {
  TVideoMode Desktop;
  std::vector<TVideoMode> Modes;
};
// Whole run: filled by the platform layer as it opens the window; empty before.
extern TDisplayInfo DisplayInfo;

// The modes as SDL lists them, sorted largest first, repeats and sizes below
// the smallest window the game draws for left out.
std::vector<TVideoMode> SortedModes(std::vector<TVideoMode> modes);

// A window that fits inside the desktop with room for its frame and the
// desktop's panels: five sixths of each side, rounded down to even pixels.
TVideoMode WindowInside(const TVideoMode& desktop);

// The size to ask for. Setting 0 x 0 means the desktop's own size: full
// screen exactly that, in a window one that fits inside it. Any other
// setting is asked for as it is (the configuration has clamped it). Without
// a known desktop, "Desktop" falls back to 800 x 600.
TVideoMode RequestedMode(const TVideoMode& setting, bool fullscreen, const TVideoMode& desktop);

// After the display refused a mode: the largest window no larger than the
// refused size that fits inside the desktop (the refused size itself when
// the desktop is unknown but smaller sizes may still work).
TVideoMode FallbackWindow(const TVideoMode& refused, const TVideoMode& desktop);
