// The GUI pass: the scene drawn back from the render passes under the HUD,
// the HUD's figures, then every window.
#include "core/config.h"
#include "core/convert.h"
#include "core/field_of_view.h"
#include "core/gl_api.h"
#include "core/run_state.h"
#include "frontend/frontend_hooks.h"
#include "frontend/console.h"
#include "frontend/gui_add.h"
#include "frontend/hud_crosshair.h"
#include "frontend/hud_round_time.h"
#include "frontend/hud_kill_feed.h"
#include "frontend/hud_spectator.h"
#include "frontend/windows.h"
#include "game/characters.h"
#include "gui/gui_manager.h"
#include "render/render_pass.h"

#include <algorithm>
#include <cmath>

namespace {
// Length in milliseconds of the red fade after a death.
constexpr uint32_t kTintMs = 5000;

std::string Str(int64_t n) { return std::to_string(n); }

// Draws the cross-hair, the optional debug lines, the respawn countdown, the round clock and the
// armour, health and money numbers; magazine and round counts appear only for a living player
// holding weapon slot 0 or 1.
void DrawHud(const TCharacters& characters, const TCharacter& player, float crosshairGap) {
  const TGUIclass& gui = *GUIManager;
  DrawCrosshair(crosshairGap);
  if (GameVars && GameVars->Misc->ShowDebug) {
    gui.DrawText(5, 5, 0, FontCourier100, Str(FramesPerSecond) + " FPS");
    gui.DrawText(5, 35, 0, FontCourier50, "Debug:");
    gui.DrawText(5, 50, 0, FontCourier50,
                 "Lookatx/y: " + Str(std::lround(player.Yaw)) + "/" + Str(std::lround(player.Pitch)));
    gui.DrawText(5, 65, 0, FontCourier50,
                 "x/y/z: " + Str(std::lround(player.X)) + "/" + FloatToStr(player.Y) + "/" + Str(std::lround(player.Z)));
  }
  // The difference is taken in 64 bits so a respawn time already passed gives a negative value
  // rather than a wrapped unsigned one.
  if (characters.RoundOver) DrawRespawn(int64_t{characters.RespawnTime} - int64_t{characters.Now});
  DrawRoundClock(characters.RoundTimeLeft());
  glPushMatrix();
  // On an 800 x 600 layout the quarter is 200 and the row 520, so the armour number starts at x =
  // 160, 60 units right of its picture at quarter - 100.
  const int32_t quarter = LayoutWidth() / 4, row = LayoutHeight() - 80;
  gui.DrawText(quarter - 40, row, 0, FontBrokenGhost, Str(player.Armour));
  gui.DrawText(quarter * 2 - 40, row, 0, FontBrokenGhost, Str(player.Health));
  gui.DrawText(quarter * 3 - 40, row, 0, FontBrokenGhost, Str(player.Money));
  // A dead player keeps a pistol without rounds, but the view is then the
  // own body's, a mate's or a free camera's: none holds that weapon.
  ShowWeaponPictures(!player.Dead);
  if (!player.Dead && (player.WeaponSlot == 0 || player.WeaponSlot == 1)) {
    bool rifle = player.WeaponSlot == 0;
    int64_t magazines = rifle ? player.RifleMagazines : player.PistolMagazines;
    int64_t rounds = rifle ? player.RifleShots : player.PistolShots;
    gui.DrawText(LayoutWidth() - 120, 20, 0, FontBrokenGhost, Str(magazines));
    // Two-digit counts start 20 units further left so they stay near the picture: 30 rounds at W -
    // 140, 7 rounds at W - 120.
    gui.DrawText(rounds > 9 ? LayoutWidth() - 140 : LayoutWidth() - 120, 90, 0, FontBrokenGhost, Str(rounds));
  }
  glPopMatrix();
}
}  // namespace

// The unsigned subtraction stays correct across a tick counter wrap. Example: 2500 ms after death
// gives 0.5; at 0 ms the floor of 1 gives 0.0002, so the green and blue start near zero (full red)
// and rise to 1 at 5 s.
float DeathTint(uint32_t now, uint32_t deathTime) {
  uint32_t t = now - deathTime;
  if (t >= kTintMs) return 1;
  return std::max<uint32_t>(t, 1) / static_cast<float>(kTintMs);
}

// The pixel ortho is set before DrawRenderpasses and the death tint before it too, so the scene
// comes back red; the colour is reset to white and the layout ortho set before any HUD figure is
// drawn.
void TGUIAdd::Draw() {
  if (!GUIManager) return;
  TGUIclass& gui = *GUIManager;
  // The scene comes back from the render passes in pixels; the HUD and the
  // windows are placed in the layout's units, scaled onto the screen.
  gui.SetOrtho(ScreenWidth, ScreenHeight, -40, 40);
  glColor4f(1, 1, 1, 1);
  TCharacter* player = Characters ? Characters->LocalCharacter : nullptr;
  if (FrontInGame()) {
    if (player && player->Dead) {
      float c = DeathTint(Characters->Now, Characters->DeathTime);
      glColor3f(1, c, c);
    }
    DrawRenderpasses();
    gui.SetScreenOrtho(-40, 40);
    glColor3f(1, 1, 1);
    // The HUD, the hints and the player's weapon numbers need a local character; the kill feed and
    // spectator line need only the character list.
    if (player) DrawHud(*Characters, *player, CrosshairGap(*player));
    if (Characters) DrawKillFeed(Characters->KillFeed, Characters->Now);
    if (Characters) DrawSpectator(*Characters);
    if (player) {
      Hints.Update(*player, Characters->Now);
      THintBindings keys;
      if (FrontendHooks.CameraKey) keys.Camera = FrontendHooks.CameraKey();
      if (Console) keys.Console = Console->KeyChar();
      DrawHints(Hints, *player, keys, Characters->Now);
    }
    if (Console) Console->DrawMessageLines();
  } else {
    // Outside a game only the main menu's level entries are updated, told whether a level is
    // running.
    ShowLevelEntries(FrontLevelRunning());
  }
  // Set again because the in-game branch may have been skipped, leaving the pixel ortho from
  // above.
  gui.SetScreenOrtho(-40, 40);
  gui.Draw();
  // Restores the 3D projection for the next frame; the height is floored at 1 so the aspect ratio
  // never divides by zero.
  if (GameVars)
    gui.SetPerspective(VerticalFieldOfView(GameVars->Video->FieldOfView),
                       static_cast<double>(ScreenWidth) / std::max(ScreenHeight, 1),
                       GameVars->Misc->NearClipping, GameVars->Misc->FarClipping);
}

// Clears the buffers itself because it is called outside the normal frame.
void TGUIAdd::DrawLoading(const std::string& levelName, const std::string& status) {
  if (!GUIManager) return;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  GUIManager->SetScreenOrtho(-40, 40);
  // A level's light bake draws this while the level is half set up.
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  const TFont* big = GUIManager->FontAt(FontBrokenGhost);
  const TFont* small = GUIManager->FontAt(FontCourier50);
  // Centres by fixed-width glyphs: CharWidth 20 and a four-letter name give 80, so the name starts
  // at 400 - 40 = 360; a missing font gives width 0 and the text starts at the centre.
  int32_t nameWidth = big ? big->CharWidth * static_cast<int32_t>(levelName.size()) : 0;
  int32_t loadingWidth = small ? small->CharWidth * static_cast<int32_t>(status.size()) : 0;
  GUIManager->DrawText(LayoutCentreX() - nameWidth / 2, LayoutCentreY() - 40, 0, FontBrokenGhost, levelName);
  GUIManager->DrawText(LayoutCentreX() - loadingWidth / 2, LayoutCentreY() + 10, 0, FontCourier50, status);
}
