#include "frontend/hud_crosshair.h"

#include <algorithm>

#include "core/config.h"
#include "core/field_of_view.h"
#include "core/gl_api.h"
#include "core/run_state.h"
#include "frontend/windows.h"
#include "game/character.h"
#include "game/weapons.h"
#include "gui/gui_manager.h"

float CrosshairGap(TCharacter& player) {
  if (!GameVars || !GUIManager || GameVars->Misc->FixedCrosshair || player.Dead) return 0;
  const TWeapon* weapon = WeaponInHand(player);
  if (!weapon) return 0;
  const double pixels =
      PixelsOffCentre(player.NextCone(*weapon), VerticalFieldOfView(GameVars->Video->FieldOfView), ScreenHeight);
  // A cone nearly sideways would push the arms off any screen: no further than its edge.
  return static_cast<float>(std::min(pixels, ScreenHeight / 2.0) / GUIManager->Scale);
}

void DrawCrosshair(float gap) {
  const TWindow* form = Win(IngameForm);
  if (!form || form->Images.empty() || !GUIManager) return;
  const TImage& cross = *form->Images[0];
  const TGUIclass& gui = *GUIManager;
  // The screen's exact centre, which the layout's whole units miss by a
  // fraction of a unit at most scales.
  const float x = gui.PixelWidth / (2 * gui.Scale), y = gui.PixelHeight / (2 * gui.Scale);
  const float size = static_cast<float>(cross.Width), left = x - size / 2, top = y - size / 2;
  const float z = form->Z + 0.13f;
  // The picture's cells by fifths: 0 .. 2 / 5, the middle fifth, 3 / 5 .. 1.
  constexpr float kCut[4] = {0, 0.4f, 0.6f, 1};
  struct TCell {
    int Column, Row;
    float Dx, Dy;
  };
  const TCell cells[5] = {{1, 1, 0, 0}, {1, 0, 0, -gap}, {1, 2, 0, gap}, {0, 1, -gap, 0}, {2, 1, gap, 0}};
  glBlendFunc(cross.BlendSrc, cross.BlendDst);
  glBindTexture(GL_TEXTURE_2D, cross.Texture);
  for (const TCell& c : cells) {
    const float u1 = kCut[c.Column], u2 = kCut[c.Column + 1], f1 = kCut[c.Row], f2 = kCut[c.Row + 1];
    // The picture's rows run bottom first in the texture.
    DrawQuadUV(left + u1 * size + c.Dx, top + f1 * size + c.Dy, left + u2 * size + c.Dx, top + f2 * size + c.Dy, z, u1,
               1 - f2, u2, 1 - f1);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
