// TWindow: widget lists and adders, caption buttons, depth shifts, showing
// and hiding, and the window record of the .gui file.
#include "gui/window.h"

#include "gui/gui_manager.h"
#include "gui/gui_stream.h"
#include "core/binary_file.h"

#include <type_traits>

template <class T>
static void FreshList(TGUIList<T>& list) {
  // Every list keeps at least one element, so back() is always valid for NewWidget's spare-slot
  // rule, and the first adder takes this element when it is free.
  list.clear();
  list.push_back(std::make_unique<T>());
}

TWindow::TWindow(TGUIclass* manager) : Owner(manager) {
  // The window is its own Window, so code that reaches an object's window through Window, such as
  // SetZ's shift, works for the window itself too.
  Window = this;
  Kind = kKindWindow;
  ResetLists();
}

TWindow::~TWindow() = default;

void TWindow::ResetLists() {
  // Each widget list, and below it the radio groups, shrinks to one fresh element; group 0 is the
  // one radio buttons with an unknown group join.
  ForEachList(kDrawOrder, [](auto& list) { FreshList(list); });
  FreshList(RadioGroups);
  // The placeholder popup menu gets one item that points back at it, and the placeholder combo box
  // one item.
  PopupMenus[0]->Items.push_back(std::make_unique<TPopupMenuItem>());
  PopupMenus[0]->Items[0]->Menu = PopupMenus[0].get();
  Comboboxes[0]->Items.push_back(std::make_unique<TComboBoxItem>());
  // One free record with HasChildWindows false: the first AddChildWindow fills it instead of
  // appending.
  ChildWindows.assign(1, TChildWindow());
  HasChildWindows = false;
  TCaptionButton* buttons[] = {&MinimizeButton, &MaximizeButton, &CloseButton};
  for (int32_t i = 0; i < 3; ++i) {
    TCaptionButton& b = *buttons[i];
    b.Window = this;
    b.Kind = kKindMinimizeButton + i;
    b.Visible = false;
    b.Pressed = false;
    b.State = false;
    // With the window's Z at 0, 1.45 keeps the caption buttons above an open combo box list at 0.7
    // + 0.7 = 1.4.
    b.Z = 1.45f;
    b.InUse = true;
  }
  LayoutCaptionButtons();
}

// The spare-slot rule: the last element is reused when free, otherwise the
// list grows by one. The common steps of every adder follow.
template <class T>
T& TWindow::NewWidget(TGUIList<T>& list, int32_t kind, float dz) {
  if (list.back()->InUse) list.push_back(std::make_unique<T>());
  T& w = *list.back();
  w.Window = this;
  w.Kind = kind;
  // Index is the element's place in its list, the number the adders return.
  w.Index = static_cast<int32_t>(list.size()) - 1;
  w.InUse = true;
  w.Visible = true;
  w.Skin = Skin;
  w.Font = Font;
  // Depth is the window's Z plus a step per kind, from panels at 0.1 to popup menus at 1.25, which
  // orders the kinds front to back within a window.
  w.Z = Z + dz;
  w.HasFocus = false;
  // A reused slot drops any popup menu it had.
  w.SetPopupMenu(nullptr);
  return w;
}

template <class T>
static void Place(T& w, int32_t x, int32_t y, int32_t width, int32_t height) {
  w.X = x;
  w.Y = y;
  w.Width = width;
  w.Height = height;
}

int32_t TWindow::AddButton(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption) {
  TButton& b = NewWidget(Buttons, kKindButton, 1.1f);
  Place(b, x, y, width, height);
  b.Caption = caption;
  b.TextX = b.TextY = 5;
  b.TextColor = TextColor;
  b.Pressed = false;
  return b.Index;
}

int32_t TWindow::AddText(int32_t x, int32_t y, const std::string& text, const TGUIColor& color) {
  TText& t = NewWidget(Texts, kKindText, 1.2f);
  t.X = x;
  t.Y = y;
  // SetText sizes the label with the font, which NewWidget has already set.
  t.SetText(text);
  t.Color = color;
  return t.Index;
}

int32_t TWindow::AddPanel(int32_t x, int32_t y, int32_t width, int32_t height) {
  TPanel& p = NewWidget(Panels, kKindPanel, 0.1f);
  Place(p, x, y, width, height);
  return p.Index;
}

int32_t TWindow::AddProgressBar(int32_t x, int32_t y, int32_t width, int32_t height) {
  TProgressBar& p = NewWidget(ProgressBars, kKindProgressBar, 0.2f);
  Place(p, x, y, width, height);
  p.Position = 0;
  return p.Index;
}

int32_t TWindow::AddEdit(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text) {
  TEdit& e = NewWidget(Edits, kKindEdit, 1.0f);
  Place(e, x, y, width, height);
  e.Text = text;
  e.TextColor = kGUIBlack;
  e.TextX = 8;
  e.TextY = 4;
  e.Caret = 0;
  return e.Index;
}

int32_t TWindow::AddCheckbox(int32_t x, int32_t y, int32_t width, int32_t height, bool checked) {
  TCheckbox& c = NewWidget(Checkboxes, kKindCheckbox, 0.9f);
  Place(c, x, y, width, height);
  c.Checked = checked;
  c.Pressed = false;
  return c.Index;
}

int32_t TWindow::AddRadioGroup() {
  RadioGroups.push_back(std::make_unique<TRadioButtonGroup>());
  return static_cast<int32_t>(RadioGroups.size()) - 1;
}

int32_t TWindow::AddRadioButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t group, bool checked) {
  // An unknown group index falls back to group 0.
  if (group < 0 || group >= static_cast<int32_t>(RadioGroups.size())) group = 0;
  TRadioButton& r = NewWidget(RadioButtons, kKindRadioButton, 0.8f);
  Place(r, x, y, width, height);
  // A reused free slot may still sit in a group from a loaded file.
  for (auto& g : RadioGroups)
    for (TRadioButton*& member : g->Buttons)
      if (member == &r) member = nullptr;
  r.Checked = checked;
  r.Pressed = false;
  r.Group = RadioGroups[group].get();
  r.Group->Buttons.push_back(&r);
  r.GroupIndex = group;
  // Element 0 of Buttons is empty, so a group's first member gets IndexInGroup 1.
  r.IndexInGroup = static_cast<int32_t>(r.Group->Buttons.size()) - 1;
  return r.Index;
}

int32_t TWindow::AddImage(int32_t x, int32_t y, int32_t width, int32_t height, bool useBlend, uint32_t blendSrc,
                          uint32_t blendDst, const std::string& fileName) {
  TImage& i = NewWidget(Images, kKindImage, 0.13f);
  Place(i, x, y, width, height);
  i.UseBlend = useBlend;
  i.BlendSrc = blendSrc;
  i.BlendDst = blendDst;
  i.FileName = fileName;
  i.Color = kGUIWhite;
  // The texture is loaded at once through the manager's replaceable TextureLoader.
  Owner->TextureLoader(fileName, i.Texture);
  return i.Index;
}

int32_t TWindow::AddPopupMenu(int32_t width, int32_t itemHeight, const std::string& firstCaption) {
  TPopupMenu& p = NewWidget(PopupMenus, kKindPopupMenu, 1.25f);
  p.Width = width;
  p.Height = itemHeight;
  p.Open = false;
  p.Hovered = 0;
  // A reused slot's old items are dropped, leaving the first caption as item 0.
  p.Items.clear();
  p.AddItem(firstCaption);
  p.TextColor = kGUIBlack;
  p.TextX = p.TextY = 3;
  return p.Index;
}

int32_t TWindow::AddCombobox(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& firstItem) {
  TCombobox& c = NewWidget(Comboboxes, kKindCombobox, 0.7f);
  Place(c, x, y, width, height);
  c.Items.clear();
  c.AddItem(firstItem);
  c.Text = firstItem;
  c.Open = false;
  c.Selected = c.Hovered = 0;
  c.TextColor = kGUIBlack;
  c.TextX = c.TextY = 3;
  // List rows are as tall as the box, which is why Draw places row i at (i + 1) * ItemHeight.
  c.ItemHeight = height;
  return c.Index;
}

int32_t TWindow::AddFrames(int32_t x, int32_t y, int32_t width, int32_t height, TWindow* firstPage) {
  TFrames& f = NewWidget(FramesList, kKindFrames, 0.121f);
  Place(f, x, y, width, height);
  f.TabHeight = 20;
  f.TabWidth = 60;
  f.TextX = 4;
  f.TextY = 2;
  f.TextColor = kGUIBlack;
  f.Selected = 0;
  f.Pages.clear();
  // With a null first page the control starts with no pages.
  if (firstPage) f.AddPage(firstPage);
  return f.Index;
}

int32_t TWindow::AddTextField(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                              int32_t font) {
  TTextField& t = NewWidget(TextFields, kKindTextField, 0.14f);
  Place(t, x, y, width, height);
  // A font of -1 keeps the window's; the font is set before CharHeight is read for LineHeight.
  if (font != -1) t.Font = font;
  t.LineHeight = t.CharHeight() - 4;
  t.TextColor = kGUIBlack;
  t.SetText(text);
  return t.Index;
}

int32_t TWindow::AddEditField(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text,
                              int32_t font) {
  TEditField& e = NewWidget(EditFields, kKindEditField, 0.15f);
  Place(e, x, y, width, height);
  if (font != -1) e.Font = font;
  e.SetText(text);
  e.LineHeight = e.CharHeight() - 4;
  e.TextColor = kGUIBlack;
  e.TextX = e.TextY = 5;
  e.CaretLine = e.CaretColumn = 0;
  e.ReadOnly = false;
  e.Lines.resize(1);
  return e.Index;
}

int32_t TWindow::AddChildWindow(TWindow* child) {
  // The first child fills the free record left by ResetLists and gets index 0; later children
  // append, so the second gets 1.
  if (HasChildWindows) ChildWindows.emplace_back();
  TChildWindow& record = ChildWindows.back();
  record.Window = child;
  record.Index = child->Index;
  record.InUse = true;
  child->IsChild = true;
  HasChildWindows = true;
  return static_cast<int32_t>(ChildWindows.size()) - 1;
}

void TWindow::LayoutCaptionButtons() {
  const int64_t h = CaptionHeight;
  TCaptionButton* buttons[] = {&MinimizeButton, &MaximizeButton, &CloseButton};
  for (int32_t i = 0; i < 3; ++i) {
    TCaptionButton& b = *buttons[i];
    // Sums in 64 bits, clamped back to int32: with Width 400 and CaptionHeight 24 the minimise,
    // maximise and close buttons stand at 325, 349 and 373, each 22 wide and 14 high.
    b.X = GUIClamp(Width - (3 - i) * h - 3);
    b.Y = 6;
    b.Width = GUIClamp(h - 2);
    b.Height = GUIClamp(h - 10);
    b.Kind = kKindMinimizeButton + i;
  }
  // The click handlers capture this window and are set again on every layout; each acts only for
  // button 1.
  MinimizeButton.OnClick = [this](int32_t, int32_t, TGUIObject*, int32_t button) { MinimizeClick(button); };
  MaximizeButton.OnClick = [this](int32_t, int32_t, TGUIObject*, int32_t button) { MaximizeClick(button); };
  CloseButton.OnClick = [this](int32_t, int32_t, TGUIObject*, int32_t button) { CloseClick(button); };
}

void TWindow::CloseMenus() {
  for (auto& p : PopupMenus) p->Open = false;
  for (auto& c : Comboboxes) c->Open = false;
}

void TWindow::MinimizeClick(int32_t button) {
  if (button != 1) return;
  // While minimised, the menus close and every tab page is hidden; on restore only each control's
  // selected page comes back.
  MinimizeButton.State = !MinimizeButton.State;
  CloseMenus();
  for (auto& frames : FramesList) {
    if (!frames->InUse) continue;
    if (MinimizeButton.State) {
      for (TWindow* page : frames->Pages) page->SetVisible(false);
    } else if (frames->Selected >= 0 && frames->Selected < static_cast<int32_t>(frames->Pages.size())) {
      frames->Pages[frames->Selected]->SetVisible(true);
    }
  }
}

void TWindow::MaximizeClick(int32_t button) {
  if (button != 1) return;
  // When State is true the current rectangle is kept in RestoreRect and the window covers the
  // whole layout screen; when false the kept rectangle is put back. Either way the caption buttons
  // follow the new width.
  if (MaximizeButton.State) {
    RestoreRect[0] = X;
    RestoreRect[1] = Y;
    RestoreRect[2] = Width;
    RestoreRect[3] = Height;
    X = 0;
    Y = 0;
    Width = Owner->ScreenWidth;
    Height = Owner->ScreenHeight;
  } else {
    X = RestoreRect[0];
    Y = RestoreRect[1];
    Width = RestoreRect[2];
    Height = RestoreRect[3];
  }
  LayoutCaptionButtons();
}

void TWindow::CloseClick(int32_t button) {
  if (button != 1) return;
  // The close button's OnHide runs first; SetVisible then runs the window's own OnHide.
  if (CloseButton.OnHide) CloseButton.OnHide(&CloseButton);
  SetVisible(false);
}

void TWindow::ForEachChild(const std::function<void(TGUIObject&)>& visit) {
  // Tab controls themselves are not visited; their pages are walked instead, each visiting its own
  // widgets and itself, and combo boxes and popup menus bring their items along.
  ForEachWidget(kDrawOrder, [&](auto& w) {
    using T = std::decay_t<decltype(w)>;
    if constexpr (std::is_same_v<T, TFrames>) {
      for (TWindow* page : w.Pages) page->ForEachChild(visit);
    } else {
      visit(w);
      if constexpr (std::is_same_v<T, TCombobox> || std::is_same_v<T, TPopupMenu>)
        for (auto& item : w.Items) visit(*item);
    }
  });
  // The window and its three caption buttons come last.
  visit(*this);
  visit(MinimizeButton);
  visit(MaximizeButton);
  visit(CloseButton);
}

bool TWindow::IsMouseOver(int32_t x, int32_t y) const {
  if (!Visible) return false;
  // A minimised window takes the mouse only over its caption bar; edges count, and 64-bit sums
  // keep X + Width from overflowing.
  int64_t h = IsMinimized() ? CaptionHeight : Height;
  return X <= x && x <= int64_t{X} + Width && Y <= y && y <= Y + h;
}

// Tab pages are windows of the manager placed in screen coordinates, so they move by the same
// offset as their window, clamped to int32.
void TWindow::MoveTabPages(int64_t dx, int64_t dy) {
  for (auto& frames : FramesList)
    for (TWindow* page : frames->Pages) {
      if (dx) page->SetLeft(GUIClamp(int64_t{page->X} + dx));
      if (dy) page->SetTop(GUIClamp(int64_t{page->Y} + dy));
    }
}

void TWindow::SetLeft(int32_t x) {
  // The offset is taken from the old X, so the pages move before X is overwritten.
  MoveTabPages(int64_t{x} - X, 0);
  X = x;
  LayoutCaptionButtons();
}

void TWindow::SetTop(int32_t y) {
  MoveTabPages(0, int64_t{y} - Y);
  Y = y;
  LayoutCaptionButtons();
}

void TWindow::SetZ(float z) {
  // The shift is kept on the window because the lambda reads it through each object's Window: with
  // Z 2 and z 5 the shift is 3, a button at 3.1 goes to 6.1, and the window, visited too, ends
  // exactly at z.
  ZShift = double(z) - Z;
  ForEachChild([](TGUIObject& o) {
    if (o.InUse) o.Z = static_cast<float>(o.Z + o.Window->ZShift);
  });
  Z = z;
}

void TWindow::SetVisible(bool visible) {
  int32_t index = Owner->WindowIndex(this);
  if (visible) {
    // -2 marks the window as newly shown for UpdateZOrder to rank, after each control's selected
    // tab page is shown.
    if (index >= 0) Owner->ZRanks[index] = -2;
    for (auto& frames : FramesList)
      if (frames->InUse && frames->Selected >= 0 && frames->Selected < static_cast<int32_t>(frames->Pages.size()))
        frames->Pages[frames->Selected]->SetVisible(true);
    Owner->UpdateZOrder();
    Visible = true;
    return;
  }
  // OnHide runs before anything is hidden; -1 unranks the window, and every tab page and child
  // window is hidden with it, recursively.
  if (OnHide) OnHide(this);
  if (index >= 0) Owner->ZRanks[index] = -1;
  for (auto& frames : FramesList)
    if (frames->InUse)
      for (TWindow* page : frames->Pages) page->SetVisible(false);
  for (TChildWindow& child : ChildWindows)
    if (child.InUse && child.Window) child.Window->SetVisible(false);
  Visible = false;
}

// Window record: popup cnt; per popup menu its common record and data; the
// window's common record; the window data (below).
void TWindow::Save(TBinaryFile& file) const {
  // Popup menus precede the window's own common record; Load reads them in the same order.
  WriteCnt(file, PopupMenus.size());
  for (const auto& popup : PopupMenus) {
    popup->Save(file);
    popup->SaveData(file);
  }
  TGUIObject::Save(file);
  SaveData(file);
}

template <class T>
static void SaveSection(TBinaryFile& file, const TGUIList<T>& list) {
  WriteCnt(file, list.size());
  for (const auto& w : list) {
    w->Save(file);
    w->SaveData(file);
  }
}

// Window data: IsChild byte; BackgroundFile str; Color, TextColor colour;
// ShowBackground, HasCaptionBar byte; CaptionHeight int32; Caption str;
// HasChildWindows byte; has tab controls byte; radio group cnt; sections of
// buttons, texts, panels, progress bars, edits, check boxes, radio buttons,
// images, combo boxes, text fields, edit fields; [tab controls]; [child window
// cnt and records]; the three caption buttons' common records.
void TWindow::SaveData(TBinaryFile& file) const {
  file.WriteByte(IsChild);
  file.WriteString(BackgroundFile);
  WriteColor(file, Color);
  WriteColor(file, TextColor);
  file.WriteByte(ShowBackground);
  file.WriteByte(HasCaptionBar);
  file.WriteInteger(CaptionHeight);
  file.WriteString(Caption);
  file.WriteByte(HasChildWindows);
  // The tab-control section is written only when the first tab-control slot is in use, matching
  // the flag byte LoadData reads.
  const bool hasTabs = FramesList[0]->InUse;
  file.WriteByte(hasTabs);
  WriteCnt(file, RadioGroups.size());
  // Sections follow kFileOrder, which LoadData uses too, not the drawing order.
  ForEachList(kFileOrder, [&](const auto& list) { SaveSection(file, list); });
  if (hasTabs) SaveSection(file, FramesList);
  if (HasChildWindows) {
    WriteCnt(file, ChildWindows.size());
    for (const TChildWindow& child : ChildWindows) {
      if (child.Window)
        child.Window->Save(file);
      else  // a record without a window is written as a fresh free window
        TWindow(Owner).Save(file);
    }
  }
  // Only their common records; LoadData clears Pressed and State after reading them.
  MinimizeButton.Save(file);
  MaximizeButton.Save(file);
  CloseButton.Save(file);
}

// Each element of a section is made by its adder with zero or empty arguments
// before its records are read into it.
static void AddBlank(TWindow& w, TGUIList<TButton>&) { w.AddButton(0, 0, 0, 0, ""); }
static void AddBlank(TWindow& w, TGUIList<TText>&) { w.AddText(0, 0, "", kGUIWhite); }
static void AddBlank(TWindow& w, TGUIList<TPanel>&) { w.AddPanel(0, 0, 0, 0); }
static void AddBlank(TWindow& w, TGUIList<TProgressBar>&) { w.AddProgressBar(0, 0, 0, 0); }
static void AddBlank(TWindow& w, TGUIList<TEdit>&) { w.AddEdit(0, 0, 0, 0, ""); }
static void AddBlank(TWindow& w, TGUIList<TCheckbox>&) { w.AddCheckbox(0, 0, 0, 0, false); }
static void AddBlank(TWindow& w, TGUIList<TRadioButton>&) { w.AddRadioButton(0, 0, 0, 0, 0, false); }
static void AddBlank(TWindow& w, TGUIList<TImage>&) { w.AddImage(0, 0, 0, 0, false, 0, 0, ""); }
static void AddBlank(TWindow& w, TGUIList<TCombobox>&) { w.AddCombobox(0, 0, 0, 0, ""); }
static void AddBlank(TWindow& w, TGUIList<TTextField>&) { w.AddTextField(0, 0, 0, 0, "", -1); }
static void AddBlank(TWindow& w, TGUIList<TEditField>&) { w.AddEditField(0, 0, 0, 0, "", -1); }
static void AddBlank(TWindow& w, TGUIList<TPopupMenu>&) { w.AddPopupMenu(0, 0, ""); }
// A tab control is made with its first page, a window of the manager.
static void AddBlank(TWindow& w, TGUIList<TFrames>&) {
  // The page comes from CreateLoadedWindow, so a refused file drops it with the load's other
  // windows.
  w.AddFrames(0, 0, 0, 0, w.Owner->Windows[w.Owner->CreateLoadedWindow()].get());
}

// Element k of a list being read lands at index k: when the element before it
// was free, the adder would reuse that slot, so it is held for the call.
template <class T, class Add>
static T& LoadSlot(TGUIList<T>& list, int32_t k, Add&& add) {
  // Example: slot 0 is read from a record marking it free; for k = 1 the adder would reuse and
  // overwrite it, so it is marked in use while the adder appends slot 1, then made free again.
  TGUIObject* held = k > 0 && !list.back()->InUse ? list.back().get() : nullptr;
  if (held) held->InUse = true;
  add();
  if (held) held->InUse = false;
  return *list.back();
}

template <class T>
static void LoadSection(TBinaryFile& file, TWindow& window, TGUIList<T>& list,
                        uint64_t minBytesEach = kCommonRecordSize) {
  // ReadCnt gives the last index, so last + 1 records are read, each made blank first, then given
  // its common record and its data.
  int32_t last = ReadCnt(file, minBytesEach);
  for (int32_t k = 0; k <= last; ++k) {
    T& w = LoadSlot(list, k, [&] { AddBlank(window, list); });
    w.Load(file);
    w.LoadData(file);
  }
}

void TWindow::Load(TBinaryFile& file) {
  // Each nested window record raises LoadNesting; past kMaxWindowNesting the load stops with the
  // file position.
  if (++Owner->LoadNesting > kMaxWindowNesting) throw EGUIFileError(file.Position(), "windows nested too deeply");
  LoadSection(file, *this, PopupMenus);
  TGUIObject::Load(file);
  // A file may mark this window free. It takes that mark only once it is
  // whole: the tab pages and child windows it creates on the way must not be
  // given its slot, which would clear the lists being read.
  const bool inUse = InUse;
  InUse = true;
  LoadData(file);
  InUse = inUse;
  --Owner->LoadNesting;
}

void TWindow::LoadData(TBinaryFile& file) {
  IsChild = ReadBool(file);
  BackgroundFile = ReadStr(file);
  Color = ReadColor(file);
  TextColor = ReadColor(file);
  ShowBackground = ReadBool(file);
  HasCaptionBar = ReadBool(file);
  CaptionHeight = ReadInt(file);
  Caption = ReadStr(file);
  HasChildWindows = ReadBool(file);
  const bool hasTabs = ReadBool(file);
  // Group records carry no bytes; group 0 already exists, so lastGroup 2 adds groups 1 and 2.
  const int32_t lastGroup = ReadCnt(file, 0);  // group 0 always exists
  // The limit is checked before any group is created.
  if (lastGroup >= kMaxRadioGroups)
    throw EGUIFileError(file.Position(), std::to_string(lastGroup + 1) + " radio groups exceed the limit of " +
                                             std::to_string(kMaxRadioGroups));
  for (int32_t g = 0; g < lastGroup; ++g) AddRadioGroup();
  ForEachList(kFileOrder, [&](auto& list) { LoadSection(file, *this, list); });
  // Each tab control creates and reads a page, so its least size includes a window record.
  if (hasTabs) LoadSection(file, *this, FramesList, kCommonRecordSize + kMinWindowRecordSize);
  if (HasChildWindows) {
    int32_t last = ReadCnt(file, kMinWindowRecordSize);
    for (int32_t k = 0; k <= last; ++k) {
      // Record k replaces the placeholder or is appended; the child is read after its record is
      // set, so its own children follow the same path.
      TWindow* child = Owner->Windows[Owner->CreateLoadedWindow()].get();
      if (k >= static_cast<int32_t>(ChildWindows.size())) ChildWindows.emplace_back();
      // The record is marked in use too, so that hiding this window hides the
      // child and the child never takes clicks while its parent is hidden.
      ChildWindows[k] = TChildWindow{child, child->Index, true};
      child->Load(file);
    }
  }
  // The background loads once the whole record, BackgroundFile included, has been read.
  Owner->TextureLoader(BackgroundFile, BackgroundTexture);
  HasHoverHandlers = false;
  for (TCaptionButton* b : {static_cast<TCaptionButton*>(&MinimizeButton), static_cast<TCaptionButton*>(&MaximizeButton),
                            static_cast<TCaptionButton*>(&CloseButton)}) {
    b->Load(file);
    b->Pressed = false;
    // The caption buttons' state flags start cleared after a load.
    b->State = false;
  }
}

TPictureCrop CoverCrop(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight) {
  // Any zero or negative size gives the whole picture.
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {};
  const double picture = double(pictureWidth) / pictureHeight, area = double(areaWidth) / areaHeight;
  const float keep = static_cast<float>(area > picture ? picture / area : area / picture);
  const float cut = (1 - keep) / 2;
  // A wider area keeps the full width and cuts top and bottom: a 400 x 300 picture (1.33) in an
  // 800 x 400 area (2.0) keeps 0.67 of the height, V from 0.17 to 0.83; a taller area cuts the
  // sides instead.
  return area > picture ? TPictureCrop{0, cut, 1, 1 - cut} : TPictureCrop{cut, 0, 1 - cut, 1};
}
