// The order of the build, the window helpers, the relayout and the error window.
#include "frontend/gui_add.h"

#include "core/run_state.h"
#include "frontend/console.h"
#include "frontend/frontend_hooks.h"
#include "frontend/internet_games.h"
#include "frontend/windows.h"
#include "fx/game_sounds.h"
#include "gui/gui_manager.h"

#include <cmath>

// Created and freed outside this file; every method below that reaches the GUI goes through
// GUIManager, not through this pointer.
TGUIAdd* GUIAdd = nullptr;

// Each stays -1 until its window is created; Win treats -1 as missing, so the helpers below do
// nothing with an index that has not been built yet.
int32_t MainWindow = -1, IngameForm = -1, NewGameWindow = -1, JoinWindow = -1, SetupWindow = -1,
        CreditsWindow = -1, ExitWindow = -1, SwitchLevelWindow = -1, BuyWindow = -1, StatisticsWindow = -1,
        ChatWindow = -1, ChooseCharacterWindow = -1, ErrorWindow = -1, PasswordWindow = -1;
// Filled by BuildWindows in this order; until then a font index is -1.
int32_t FontArial10 = -1, FontBodini10 = -1, FontVerdana12 = -1, FontCourier50 = -1, FontCourier35 = -1,
        FontCourier100 = -1, FontCourier45 = -1, FontCourier200 = -1, FontCourier250 = -1, FontBrokenGhost = -1,
        FontMenu = -1, FontMenuHot = -1;

// Falls back to 800 x 600 while GUIManager is null, so layout code can run before the GUI exists.
int32_t LayoutWidth() { return GUIManager ? GUIManager->ScreenWidth : 800; }
int32_t LayoutHeight() { return GUIManager ? GUIManager->ScreenHeight : 600; }
int32_t LayoutCentreX() { return LayoutWidth() / 2; }
int32_t LayoutCentreY() { return LayoutHeight() / 2; }

// Bounds-checks against the manager's window list, so a -1 or a stale index yields null instead of
// touching the vector.
TWindow* Win(int32_t index) {
  if (!GUIManager || index < 0 || index >= static_cast<int32_t>(GUIManager->Windows.size())) return nullptr;
  return GUIManager->Windows[static_cast<size_t>(index)].get();
}

// Uses std::lround on a half-unit value, which rounds halves away from zero: centre 400 and width
// 301 give 400 - 150.5 = 249.5, so the left edge is 250.
void CentreWindow(TWindow& window) {
  window.SetLeft(static_cast<int32_t>(std::lround(LayoutCentreX() - window.Width / 2.0)));
  window.SetTop(static_cast<int32_t>(std::lround(LayoutCentreY() - window.Height / 2.0)));
}

void ShowCentred(int32_t index) {
  if (TWindow* w = Win(index)) {
    CentreWindow(*w);
    w->SetVisible(true);
  }
}

void HideWindow(int32_t index) {
  if (TWindow* w = Win(index)) w->SetVisible(false);
}

bool WindowVisible(int32_t index) {
  TWindow* w = Win(index);
  return w && w->Visible;
}

// The argument is ignored: focus always goes to window 0, so a hidden window's edit field stops
// taking keys; used as an OnHide callback.
void ReleaseFocus(TGUIObject*) {
  if (GUIManager && !GUIManager->Windows.empty()) GUIManager->SetFocus(GUIManager->Windows[0].get());
}

// LoadGUIFile takes the index through a one-element vector and writes the loaded window's index
// back into it; the window is then hidden and attached to the parent only if both indices resolve.
void LoadChildWindow(const std::string& fileName, int32_t& index, int32_t parent) {
  std::vector<int32_t> indices{index};
  GUIManager->LoadGUIFile(fileName, indices);
  index = indices[0];
  TWindow* w = Win(index);
  if (!w) return;
  w->SetVisible(false);
  if (TWindow* p = Win(parent)) p->AddChildWindow(w);
}

// Fonts and skins load before any window because windows and the console store font indices; the
// console needs MainWindow as its parent, and BuildInternetWindow attaches itself only to
// MainWindow and JoinWindow indices that the earlier calls have already set.
void TGUIAdd::BuildWindows() {
  TGUIclass& gui = *GUIManager;
  FontArial10 = gui.LoadFont("data\\fonts\\arial10.fnt", 1);
  FontBodini10 = gui.LoadFont("data\\fonts\\bodini10.fnt", 1);
  FontVerdana12 = gui.LoadFont("data\\fonts\\verdana12.fci", 0.6f);
  FontCourier50 = gui.LoadFont("data\\fonts\\couriernew48.fci", 0.5f);
  FontCourier35 = gui.LoadFont("data\\fonts\\couriernew48.fci", 0.35f);
  FontCourier100 = gui.LoadFont("data\\fonts\\couriernew48.fci", 1);
  FontCourier45 = gui.LoadFont("data\\fonts\\couriernew48.fci", 0.45f);
  FontCourier200 = gui.LoadFont("data\\fonts\\couriernew48.fci", 2);
  FontCourier250 = gui.LoadFont("data\\fonts\\couriernew48.fci", 2.5f);
  FontBrokenGhost = gui.LoadFont("data\\fonts\\brokenghost36.fci", 1);
  // FontMenu and FontMenuHot load the same file at scale 1; the main menu rescales them later.
  FontMenu = gui.LoadFont("data\\fonts\\couriernew48.fci", 1);
  FontMenuHot = gui.LoadFont("data\\fonts\\couriernew48.fci", 1);
  gui.LoadSkin("data\\skins\\windows\\");
  gui.LoadSkin("data\\skins\\black blood\\");
  BuildMainWindow();
  LoadGameSounds();
  BuildIngameForm();
  LoadMainDialogs();
  AttachDialogCallbacks();
  AttachSetupCallbacks();
  BuildInternetWindow();
  BuildErrorWindow();
  BuildPasswordDialog();
  TConsoleLayout console;
  console.Skin = 1;  // "black blood"
  console.Font = FontCourier45;
  console.CaptionFont = FontCourier50;
  console.ParentWindow = MainWindow;
  // Comes after BuildMainWindow because the layout names MainWindow as the console's parent.
  CreateConsole(gui, console);
  BuildBuyWindow();
  BuildStatisticsWindow();
  BuildChatWindow();
  BuildCharacterChoice();
  // Runs after BuildBuyWindow so page 0 has a window to fill.
  ShowBuyPage(0);
}

void TGUIAdd::Relayout() {
  RelayoutMainWindow();
  RelayoutIngameForm();
  // Windows placed in the middle stay there when the layout's size changes
  // (a new UI scale); the dialogs are centred each time they open.
  for (int32_t centred : {ChooseCharacterWindow, BuyWindow, ErrorWindow, PasswordWindow})
    if (TWindow* w = Win(centred)) CentreWindow(*w);
  // The console is sized from the layout height alone, so it follows a scale change like the
  // windows above.
  if (Console) Console->Relayout(LayoutHeight());
}

// Returns without showing anything when the window is missing or has no text. The width follows
// the message: a text 360 units wide gives a 400-wide window, placed at 400 - 200 = 200 on an
// 800-unit layout; the top is centre - 50, half the fixed height of 100.
void TGUIAdd::ShowErrorWindow(const std::string& message, const std::string& source) {
  TWindow* w = Win(ErrorWindow);
  if (!w || w->Texts.empty()) return;
  TText& text = *w->Texts[0];
  text.SetText(message + " - Look at .log file!");
  w->SetWidth(text.Width + 40);
  w->SetHeight(100);
  // The width has just changed, so the caption bar's buttons are placed again for it.
  w->LayoutCaptionButtons();
  w->SetLeft(LayoutCentreX() - w->Width / 2);
  w->SetTop(LayoutCentreY() - 50);
  w->SetVisible(true);
  w->Caption = "Error in " + source;
}

void TGUIAdd::ShowCharacterChoice() {
  ShowCentred(ChooseCharacterWindow);
  // The character choice needs the mouse, so the cursor is shown with it.
  FrontSetCursorVisible(true);
}

void TGUIAdd::ShowSwitchLevel() { ShowCentred(SwitchLevelWindow); }

// A focused edit in a hidden window, or a hidden edit, does not count, so game keys work again
// once a dialog closes even if focus stayed on its field.
bool EditHasFocus() {
  if (!GUIManager) return false;
  const TGUIObject* o = GUIManager->FocusedObject;
  if (!o || !o->Visible || !o->Window || !o->Window->Visible) return false;
  return dynamic_cast<const TEdit*>(o) || dynamic_cast<const TEditField*>(o);
}

// Hides through HideWindow, so indices that were never built are skipped.
void HideHudWindows() {
  for (int32_t index : {BuyWindow, StatisticsWindow, ChatWindow, ChooseCharacterWindow}) HideWindow(index);
}
