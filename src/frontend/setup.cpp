// The setup dialog: five pages filled from the configuration when it opens
// and written back by Apply.
#include "core/config.h"
#include "core/convert.h"
#include "core/logger.h"
#include "core/sdl_unit.h"
#include "core/video_mode.h"
#include "gui/ui_scale.h"
#include "frontend/gui_add.h"
#include "frontend/windows.h"
#include "gui/gui_manager.h"

#include <algorithm>
#include <cmath>

namespace {
enum { kVideoPage = 0, kSoundPage = 1, kMousePage = 3, kMiscPage = 4 };
const std::vector<std::string> kBitDepths = {"8", "16", "24", "32"};
// The resolution list as the dialog last filled it: item i sets this size
// (0 x 0 for "Desktop").
std::vector<TVideoMode> resolutionChoices;
// The UI scale list likewise: item 0 is Auto, item i the scale uiScaleChoices[i - 1].
std::vector<float> uiScaleChoices;

TWindow* Page(int32_t page) {
  TWindow* w = Win(SetupWindow);
  if (!w || w->FramesList.empty()) return nullptr;
  const auto& pages = w->FramesList[0]->Pages;
  return page < static_cast<int32_t>(pages.size()) ? pages[static_cast<size_t>(page)] : nullptr;
}

template <class T>
T* At(std::vector<std::unique_ptr<T>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

// Exactly these items, so a list filled at each opening never grows.
void SetItems(TCombobox* box, const std::vector<std::string>& items) {
  if (!box || items.empty()) return;
  if (box->Items.size() > items.size()) box->Items.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    if (i < box->Items.size())
      box->Items[i]->Caption = items[i];
    else
      box->AddItem(items[i]);
  }
}

void Select(TCombobox* box, int32_t index) {
  if (!box || box->ItemCount() == 0) return;
  box->Selected = std::clamp(index, 0, box->ItemCount() - 1);
  box->Text = box->Items[static_cast<size_t>(box->Selected)]->Caption;
}

// "Desktop", the display's modes largest first, and a size of the player's
// own from config.ini that the display does not list. The open list hangs
// below the box and cannot scroll: the smallest modes give way where it
// would pass the bottom of the screen.
void FillResolutions(TCombobox* box, const TVideoConfig& video) {
  if (!box) return;
  resolutionChoices.assign(1, TVideoMode{});
  const TVideoMode own{video.ResolutionX, video.ResolutionY};
  const int32_t below = LayoutHeight() - (box->Window->Y + box->Y + box->Height);
  const size_t rows = static_cast<size_t>(std::max(2, below / std::max(1, box->ItemHeight)));
  for (const TVideoMode& mode : DisplayInfo.Modes)
    if (resolutionChoices.size() + 1 < rows) resolutionChoices.push_back(mode);
  if (!video.DesktopResolution() && std::ranges::find(resolutionChoices, own) == resolutionChoices.end())
    resolutionChoices.push_back(own);
  std::vector<std::string> items;
  for (const TVideoMode& mode : resolutionChoices) items.push_back(mode.Width ? mode.Text() : "Desktop");
  SetItems(box, items);
  const auto chosen = std::ranges::find(resolutionChoices, video.DesktopResolution() ? TVideoMode{} : own);
  Select(box, static_cast<int32_t>(chosen - resolutionChoices.begin()));
}

// "Auto" and the scales the screen has room for.
void FillUIScales(TCombobox* box, float setting) {
  if (!box || !GUIManager) return;
  uiScaleChoices = UIScaleSteps(GUIManager->PixelWidth, GUIManager->PixelHeight);
  std::vector<std::string> items{"Auto"};
  size_t chosen = 0;
  for (size_t i = 0; i < uiScaleChoices.size(); ++i) {
    items.push_back(UIScaleText(uiScaleChoices[i]));
    if (setting > 0 && std::fabs(uiScaleChoices[i] - setting) < 0.01f) chosen = i + 1;
  }
  // A scale of the player's own from config.ini is kept as it is.
  if (setting > 0 && chosen == 0) {
    uiScaleChoices.push_back(setting);
    items.push_back(UIScaleText(setting));
    chosen = items.size() - 1;
  }
  SetItems(box, items);
  Select(box, static_cast<int32_t>(chosen));
}

void SetCheck(TWindow* page, size_t i, bool value) {
  if (TCheckbox* c = page ? At(page->Checkboxes, i) : nullptr) c->Checked = value;
}
bool GetCheck(TWindow* page, size_t i, bool def) {
  TCheckbox* c = page ? At(page->Checkboxes, i) : nullptr;
  return c ? c->Checked : def;
}
void SetBar(TWindow* page, size_t i, float value) {
  if (TProgressBar* b = page ? At(page->ProgressBars, i) : nullptr) b->Position = value;
}
float GetBar(TWindow* page, size_t i, float def) {
  TProgressBar* b = page ? At(page->ProgressBars, i) : nullptr;
  return b ? std::clamp(b->Position, 0.0f, 1.0f) : def;
}
void SetEdit(TWindow* page, size_t i, const std::string& text) {
  if (TEdit* e = page ? At(page->Edits, i) : nullptr) e->Text = text;
}
// A field that holds no number leaves the setting as it was.
double GetNumber(TWindow* page, size_t i, double def) {
  TEdit* e = page ? At(page->Edits, i) : nullptr;
  return e ? StrToFloatDef(e->Text, def) : def;
}
// The headphones box shows what the output does; asked for where it cannot
// be had, the box stays empty and its line says so.
void ShowHrtf(TWindow* page, bool on, bool refused) {
  SetCheck(page, 2, on);
  if (TText* line = page ? At(page->Texts, 5) : nullptr)
    line->SetText(refused ? "Headphones (HRTF): not available" : "Headphones (HRTF)");
}
int32_t Selected(TWindow* page, size_t i, int32_t def) {
  TCombobox* c = page ? At(page->Comboboxes, i) : nullptr;
  return c ? c->Selected : def;
}
}  // namespace

void AttachSetupCallbacks() {
  TWindow* w = Win(SetupWindow);
  if (!w) return;
  if (TWindow* video = Page(kVideoPage)) {
    SetItems(At(video->Comboboxes, 2), kBitDepths);
  }
  for (int32_t page : {kSoundPage, kMousePage})
    if (TWindow* p = Page(page))
      for (auto& bar : p->ProgressBars)
        if (bar->InUse) bar->SetOnMouseDown(SliderMouseDown);
  if (w->Buttons.size() > 1) {
    w->Buttons[0]->SetOnClick([](int32_t, int32_t, TGUIObject*, int32_t) { HideWindow(SetupWindow); });
    w->Buttons[1]->SetOnClick([](int32_t, int32_t, TGUIObject*, int32_t) { ApplySetup(); });
  }
}

void OpenSetup() {
  if (!GameVars) return;
  const TVideoConfig& video = *GameVars->Video;
  TWindow* page = Page(kVideoPage);
  if (page) {
    CentreWindow(*Win(SetupWindow));  // where the open list will hang from
    FillResolutions(At(page->Comboboxes, 0), video);
    Select(At(page->Comboboxes, 1), video.GraphicQuality);
    Select(At(page->Comboboxes, 2), video.BitDepthIndex());
    FillUIScales(At(page->Comboboxes, 3), video.UIScale);
  }
  SetEdit(page, 0, FloatToStr(video.Gamma));
  SetEdit(page, 1, std::to_string(video.FieldOfView));
  SetCheck(page, 0, video.EnableShader());
  SetCheck(page, 1, video.GoWindowMode);
  SetCheck(page, 2, video.VerticalSyncronisation);
  const TAudioConfig& audio = *GameVars->Audio;
  page = Page(kSoundPage);
  SetBar(page, 1, audio.SoundVolume());
  SetBar(page, 0, audio.MusicVolume());
  SetCheck(page, 1, audio.Sound());
  SetCheck(page, 0, audio.Music());
  ShowHrtf(page, audio.Hrtf(), false);
  const TMouseConfig& mouse = *GameVars->Mouse;
  page = Page(kMousePage);
  SetBar(page, 1, mouse.MouseSpeed);
  SetBar(page, 0, static_cast<float>(std::sqrt(std::max(0.0f, mouse.MouseAcc)) / 2));
  SetCheck(page, 0, mouse.InvertMouse);
  const TMiscConfig& misc = *GameVars->Misc;
  page = Page(kMiscPage);
  SetCheck(page, 0, misc.ShowDebug);
  SetCheck(page, 1, misc.FixedCrosshair);
  SetEdit(page, 0, std::to_string(misc.Sleep));
  SetEdit(page, 1, FloatToStr(misc.NearClipping));
  SetEdit(page, 2, FloatToStr(misc.FarClipping));
  ShowCentred(SetupWindow);
}

void ApplySetup() {
  if (!GameVars) return;
  TVideoConfig& video = *GameVars->Video;
  TWindow* page = Page(kVideoPage);
  const int32_t resolution = Selected(page, 0, -1);
  if (resolution >= 0 && resolution < static_cast<int32_t>(resolutionChoices.size())) {
    video.ResolutionX = resolutionChoices[static_cast<size_t>(resolution)].Width;
    video.ResolutionY = resolutionChoices[static_cast<size_t>(resolution)].Height;
  }
  video.GraphicQuality = Selected(page, 1, video.GraphicQuality);
  video.SetBitDepthIndex(Selected(page, 2, video.BitDepthIndex()));
  video.Gamma = static_cast<float>(GetNumber(page, 0, video.Gamma));
  video.FieldOfView = static_cast<int32_t>(std::lround(std::clamp(GetNumber(page, 1, video.FieldOfView), -1e6, 1e6)));
  const int32_t scale = Selected(page, 3, -1);
  if (scale == 0) video.UIScale = 0;
  if (scale > 0 && scale <= static_cast<int32_t>(uiScaleChoices.size()))
    video.UIScale = uiScaleChoices[static_cast<size_t>(scale - 1)];
  video.ClampValues();
  video.SetEnableShader(GetCheck(page, 0, video.EnableShader()));
  video.GoWindowMode = GetCheck(page, 1, video.GoWindowMode);
  video.VerticalSyncronisation = GetCheck(page, 2, video.VerticalSyncronisation);
  TAudioConfig& audio = *GameVars->Audio;
  page = Page(kSoundPage);
  audio.SetSoundVolume(GetBar(page, 1, audio.SoundVolume()));
  audio.SetMusicVolume(GetBar(page, 0, audio.MusicVolume()));
  audio.SetSound(GetCheck(page, 1, audio.Sound()));
  audio.SetMusic(GetCheck(page, 0, audio.Music()));
  const bool hrtfAsked = GetCheck(page, 2, audio.Hrtf());
  if (hrtfAsked != audio.Hrtf()) audio.SetHrtf(hrtfAsked);
  ShowHrtf(page, audio.Hrtf(), hrtfAsked && !audio.Hrtf());
  TMouseConfig& mouse = *GameVars->Mouse;
  page = Page(kMousePage);
  mouse.MouseSpeed = GetBar(page, 1, mouse.MouseSpeed);
  float acc = 2 * GetBar(page, 0, std::sqrt(std::max(0.0f, mouse.MouseAcc)) / 2);
  mouse.MouseAcc = acc * acc;
  mouse.InvertMouse = GetCheck(page, 0, mouse.InvertMouse);
  TMiscConfig& misc = *GameVars->Misc;
  page = Page(kMiscPage);
  misc.ShowDebug = GetCheck(page, 0, misc.ShowDebug);
  misc.FixedCrosshair = GetCheck(page, 1, misc.FixedCrosshair);
  misc.Sleep = static_cast<int32_t>(std::clamp(GetNumber(page, 0, misc.Sleep), 0.0, 1000.0));
  misc.NearClipping = static_cast<float>(GetNumber(page, 1, misc.NearClipping));
  misc.FarClipping = static_cast<float>(GetNumber(page, 2, misc.FarClipping));
  misc.ClampClipping();
  // Written at once, so that the settings survive a run that does not end cleanly.
  try {
    for (TAllConfig* section : {static_cast<TAllConfig*>(GameVars->Video), static_cast<TAllConfig*>(GameVars->Audio),
                                static_cast<TAllConfig*>(GameVars->Mouse), static_cast<TAllConfig*>(GameVars->Misc)})
      section->Save();
  } catch (const std::exception& e) {
    // The settings stay in effect; the file is written again at the end of the run.
    if (Logger) Logger->LogError(e.what(), "GUIAdds");
  }
  HideWindow(SetupWindow);
  // Resolution and window mode apply at once (the colour depth at the next
  // start), and so does the UI scale: every window is laid out again for it.
  if (SDLUnit) SDLUnit->ApplyVideoSettings();
  if (GUIManager && GUIAdd) {
    GUIManager->SetScreen(GUIManager->PixelWidth, GUIManager->PixelHeight,
                          UIScaleFor(video.UIScale, GUIManager->PixelWidth, GUIManager->PixelHeight));
    GUIAdd->Relayout();
  }
}
