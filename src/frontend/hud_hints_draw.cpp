// The hint lines on screen.
#include "core/run_state.h"
#include "frontend/hud_hints.h"
#include "frontend/hud_line.h"

// The shop line sits 35 units above the keys line, both centred HUD lines above the numbers.
void DrawHints(const THints& hints, const TCharacter& player, const THintBindings& keys, uint32_t now) {
  DrawHudLine(hints.ShopLine(player, keys), LayoutHeight() - 165);
  DrawHudLine(hints.KeysLine(keys, now), LayoutHeight() - 130);
}
