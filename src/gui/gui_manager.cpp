// TGUIclass: windows, stacking order, skins, fonts and the .gui loader.
#include "gui/gui_manager.h"

#include "core/convert.h"
#include "core/logger.h"
#include "core/paths.h"
#include "core/platform.h"
#include "gui/font_raster.h"
#include "gui/gui_stream.h"
#include "render/textures.h"
#include "core/binary_file.h"

TGUIclass* GUIManager = nullptr;

// Builds a font's display lists (font_draw.cpp).
void BuildFontLists(TFont& font, const TFontGlyphs& glyphs);

static constexpr const char* kDefaultBackground = "data\\skins\\default.tga";
static constexpr const char* kBoxCaption = "GUI";

static void LogGUIError(const std::string& message) {
  // Errors are dropped when there is no Logger.
  if (Logger) Logger->LogError(message, "GUI");
}

// Slot 0 of each list exists from the start, and its window stands in for every object pointer, so
// none of them is null before the first window is made.
TGUIclass::TGUIclass() : TextureLoader(LoadTexture), FontListBuilder(BuildFontLists) {
  Windows.push_back(std::make_unique<TWindow>(this));
  ZRanks.assign(1, -1);
  Texts.push_back(std::make_unique<TText>());
  Texts[0]->Window = Windows[0].get();
  Skins.emplace_back();
  Fonts.emplace_back();
  PressedObject = HoveredObject = FocusedObject = ActiveObject = Windows[0].get();
}

TGUIclass::~TGUIclass() = default;

// The cached Index is used only if that slot still holds this window; otherwise a linear search
// runs, giving -1 when the window is not in the list.
int32_t TGUIclass::WindowIndex(const TWindow* window) const {
  if (window->Index >= 0 && window->Index < static_cast<int32_t>(Windows.size()) &&
      Windows[window->Index].get() == window)
    return window->Index;
  for (size_t i = 0; i < Windows.size(); ++i)
    if (Windows[i].get() == window) return static_cast<int32_t>(i);
  return -1;
}

const TSkin* TGUIclass::SkinAt(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Skins.size()) ? &Skins[index] : nullptr;
}

const TFont* TGUIclass::FontAt(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Fonts.size()) ? &Fonts[index] : nullptr;
}

void TGUIclass::SetFocus(TGUIObject* object) {
  // The old object loses its flag before the new one gains it, and null leaves nothing focused.
  if (FocusedObject) FocusedObject->HasFocus = false;
  FocusedObject = object;
  if (object) object->HasFocus = true;
}

void TGUIclass::ForgetObjectsOf(TWindow& window) {
  // A reused window slot keeps its object, so pointers to its old widgets move to the window
  // itself; pointers that already point at the window are left alone.
  for (TGUIObject** p : {&PressedObject, &HoveredObject, &FocusedObject, &ActiveObject})
    if (*p && *p != &window && (*p)->Window == &window) *p = &window;
}

// Unlike the adders, a window slot is the last free one anywhere in the list.
template <class List, class Free>
static int32_t LastFree(const List& list, Free isFree) {
  // The search runs from the end, and i-- > 0 also ends at once on an empty list.
  for (size_t i = list.size(); i-- > 0;)
    if (isFree(list[i])) return static_cast<int32_t>(i);
  return -1;
}

int32_t TGUIclass::CreateWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t skin,
                                const std::string& caption, const std::string& backgroundFile) {
  // The last free slot is reused and keeps its TWindow object; only when no slot is free is a new
  // one appended.
  int32_t index = LastFree(Windows, [](const std::unique_ptr<TWindow>& w) { return !w->InUse; });
  if (index < 0) {
    Windows.push_back(std::make_unique<TWindow>(this));
    index = static_cast<int32_t>(Windows.size()) - 1;
  } else {
    ForgetObjectsOf(*Windows[index]);
  }
  // ZRanks has the same length as Windows; -2 asks UpdateZOrder for a fresh rank, which it gives
  // only to a visible window, so this new hidden window ends at -1.
  ZRanks.resize(Windows.size(), -1);
  ZRanks[index] = -2;
  TWindow& w = *Windows[index];
  w.ResetLists();
  w.Kind = kKindWindow;
  w.Index = index;
  w.InUse = true;
  w.Window = &w;
  w.X = x;
  w.Y = y;
  w.Width = width;
  w.Height = height;
  w.Z = 0;
  w.ZShift = 0;
  w.Visible = false;
  w.HasCaptionBar = false;
  w.IsChild = false;
  w.ShowBackground = true;
  w.Color = kGUIWhite;
  w.TextColor = kGUIWhite;
  w.Skin = skin;
  w.Caption = caption;
  w.BackgroundFile = backgroundFile;
  // The background goes through the TextureLoader hook, which the constructor sets to LoadTexture.
  TextureLoader(backgroundFile, w.BackgroundTexture);
  w.CaptionHeight = 26;
  w.IsPage = false;
  w.HasHoverHandlers = false;
  w.LayoutCaptionButtons();
  UpdateZOrder();
  w.LayoutCaptionButtons();
  return index;
}

int32_t TGUIclass::CreateLoadedWindow() {
  // Loaded windows start with no size and the default background until Load reads their record,
  // and each one is remembered so that a refused file can be undone.
  int32_t index = CreateWindow(0, 0, 0, 0, 0, "", kDefaultBackground);
  LoadedWindows.push_back(index);
  return index;
}

void TGUIclass::UpdateZOrder() {
  const size_t n = Windows.size();
  ZRanks.resize(n, -1);
  const TWindow* pressedWindow = PressedObject ? PressedObject->Window : nullptr;
  int32_t counter = 0;
  // First pass: hidden windows, pages and windows whose Z lies outside -1 to 31 get -1, the
  // pressed window gets 11, windows marked -2 get consecutive ranks, and the rest keep their rank.
  for (size_t i = 0; i < n; ++i) {
    const TWindow& w = *Windows[i];
    if (!w.Visible || w.IsPage || !(w.Z > -1 && w.Z < 31))
      ZRanks[i] = -1;
    else if (&w == pressedWindow)
      ZRanks[i] = 11;
    else if (ZRanks[i] == -2)
      ZRanks[i] = counter++;
  }
  // Second pass, on a copy so that every window is compared with the first pass: each ranked
  // window gets 10 minus the number of windows ranked above it, so ranks {0, 11, 3} become {8, 10,
  // 9}, and equal ranks stay equal.
  std::vector<int32_t> ranks = ZRanks;
  for (size_t i = 0; i < n; ++i) {
    if (ZRanks[i] < 0) continue;
    int32_t above = 0;
    for (size_t j = 0; j < n; ++j)
      if (j != i && ZRanks[j] >= 0 && ZRanks[j] > ZRanks[i]) ++above;
    ranks[i] = 10 - above;
  }
  ZRanks = ranks;
  for (size_t i = 0; i < n; ++i) {
    if (ZRanks[i] < 0) continue;
    TWindow& w = *Windows[i];
    // Z is three times the rank, 0 to 30 for ranks 0 to 10, and frames sit 1.5 above their window.
    w.SetZ(3.0f * ZRanks[i]);
    for (auto& frames : w.FramesList) frames->SetZ(w.Z + 1.5f);
  }
}

void TGUIclass::BringToFront(const TWindow& window) {
  // A window not found at its own Index in this manager is ignored.
  if (window.Index < 0 || static_cast<size_t>(window.Index) >= Windows.size() || Windows[window.Index].get() != &window)
    return;
  ZRanks.resize(Windows.size(), -1);
  // Above the pressed window's rank, which UpdateZOrder sets to 11.
  ZRanks[static_cast<size_t>(window.Index)] = 12;
  // Rank 12 beats the pressed window's 11, so after renumbering this window is on top at 10.
  UpdateZOrder();
}

// A .gui file, all little-endian (the window record is documented in
// window.cpp, the class data beside each class):
//   header     three str (file type, author, version), ignored
//   count      cnt: number of windows - 1
//   windows    window record, count + 1 times
bool TGUIclass::LoadGUIFile(const std::string& fileName, std::vector<int32_t>& indices) {
  LoadNesting = 0;
  LoadedWindows.clear();
  // Windows from here on are the ones this load appends, and they are removed if the file is
  // refused.
  const size_t firstNew = Windows.size();
  // The caller's indices are kept so they can be put back when the file is refused.
  const std::vector<int32_t> givenIndices = indices;
  try {
    TBinaryFile file(fileName, false);
    file.ReadHeader();
    // A header cut short is refused before any window is made.
    if (file.Overread()) throw EGUIFileError(file.Position(), "file ends early");
    // The file stores the count minus one, so the loop runs last + 1 times.
    int32_t last = ReadCnt(file, kMinWindowRecordSize);
    for (int32_t i = 0; i <= last; ++i) {
      int32_t index = CreateLoadedWindow();
      // Only as many indices are filled as the caller sized; further windows are still made.
      if (i < static_cast<int32_t>(indices.size())) indices[i] = index;
      Windows[index]->Load(file);
    }
    // The list is cleared on success so that these windows are never mistaken for those of a
    // refused load.
    LoadedWindows.clear();
    return true;
  } catch (const EFileOpenError& e) {
    // This handler only logs: it drops no windows and restores no indices.
    LogGUIError(e.what());
  } catch (const EGUIFileError& e) {
    LogGUIError("Invalid GUI file \"" + fileName + "\": " + e.what());
    DropLoadedWindows(firstNew);
    indices = givenIndices;
  }
  return false;
}

// Nothing of a refused file stays: the windows it appended are removed (no one
// holds them yet), and a free slot it took is free again.
void TGUIclass::DropLoadedWindows(size_t firstNew) {
  for (int32_t index : LoadedWindows) {
    // Reused slots below firstNew were free before, so they are freed again rather than erased,
    // and they keep their objects.
    if (static_cast<size_t>(index) >= firstNew) continue;
    Windows[index]->InUse = false;
    Windows[index]->Visible = false;
    ZRanks[index] = -1;
  }
  LoadedWindows.clear();
  // Appended windows are erased, and ZRanks is trimmed to the same length.
  Windows.erase(Windows.begin() + static_cast<std::ptrdiff_t>(firstNew), Windows.end());
  if (ZRanks.size() > firstNew) ZRanks.resize(firstNew);
}

bool TGUIclass::SaveGUIFile(const std::string& fileName, const std::vector<int32_t>& windows) {
  // An empty list or any out-of-range index is refused before the file is opened, so no partial
  // file is written.
  if (windows.empty()) return false;
  for (int32_t index : windows)
    if (index < 0 || index >= static_cast<int32_t>(Windows.size())) return false;
  try {
    TBinaryFile file(fileName, true);
    file.WriteHeader("1", "GUI");
    WriteCnt(file, windows.size());
    // Windows are written in the caller's order, so in a later load indices[i] names the window
    // written i-th.
    for (int32_t index : windows) Windows[index]->Save(file);
    return true;
  } catch (const EFileOpenError& e) {
    LogGUIError(e.what());
    return false;
  }
}

// Skin element files in the order they are loaded.
static constexpr struct {
  const char* Name;
  TSkinElement Element;
} kSkinFiles[] = {
    {"panel", sePanel},           {"edit", seEdit},
    {"captionbar", seCaptionBar}, {"progress_ground", seProgressGround},
    {"progressbar", seProgressBar}, {"ground", seGround},
    {"editfield", seEditField},   {"button", seButton},
    {"button_c", seButtonC},      {"button_m", seButtonM},
    {"frame_c", seFrameC},        {"frame", seFrame},
    {"check", seCheck},           {"check_m", seCheckM},
    {"check_c", seCheckC},        {"check_m_c", seCheckMC},
    {"radio", seRadio},           {"radio_m", seRadioM},
    {"radio_c", seRadioC},        {"radio_m_c", seRadioMC},
    {"minimize", seMinimize},     {"minimize_m", seMinimizeM},
    {"normalize", seNormalize},   {"normalize_m", seNormalizeM},
    {"maximize", seMaximize},     {"maximize_m", seMaximizeM},
    {"close", seClose},           {"close_m", seCloseM},
    {"default", seDefault},       {"combobox_button", seComboboxButton},
    {"combobox", seCombobox},     {"combo_ground", seComboGround},
};
// The table must hold one entry per skin element.
static_assert(std::size(kSkinFiles) == kSkinElementCount);

int32_t TGUIclass::LoadSkin(const std::string& directory) {
  // Skins reuse the last free slot, as windows do.
  int32_t index = LastFree(Skins, [](const TSkin& s) { return !s.InUse; });
  if (index < 0) {
    Skins.emplace_back();
    index = static_cast<int32_t>(Skins.size()) - 1;
  }
  Skins[index].InUse = true;
  // The directory is prefixed as given, so it needs its trailing separator: "data/skins/x/" gives
  // "data/skins/x/panel".
  for (const auto& file : kSkinFiles) LoadSkinImage(directory + file.Name, Skins[index].Textures[file.Element]);
  return index;
}

void TGUIclass::LoadSkinImage(const std::string& name, unsigned& texture) {
  // Extensions are tried in this order and the first existing file wins, so a .bmp beats a .tga of
  // the same name.
  for (const char* ext : {".bmp", ".tga", ".jpg", ".jpeg"}) {
    if (FileExists(HostPath(name + ext))) {
      TextureLoader(name + ext, texture);
      return;
    }
  }
  // When no file exists, the texture is left as it was.
  ShowMessageBox("Format is unknown or it does not exist!", kBoxCaption);
}

int32_t TGUIclass::LoadFont(const std::string& fileName, float scale) {
  int32_t index = LastFree(Fonts, [](const TFont& f) { return !f.InUse; });
  if (index < 0) {
    Fonts.emplace_back();
    index = static_cast<int32_t>(Fonts.size()) - 1;
  }
  TFont& font = Fonts[index];
  // Recipe is null for a font that has no recipe.
  font.Recipe = FindFontRecipe(fileName);
  // The last four characters are cut off, so "verdana12.fci" gives "verdana12", and names shorter
  // than four characters give an empty base.
  std::string base = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  // Only a name ending in fci goes to LoadFci, which can throw EFileOpenError out of LoadFont;
  // every other name is read as .fnt.
  if (fileName.size() >= 3 && SameText(fileName.substr(fileName.size() - 3), "fci")) {
    LoadFci(base, scale, font);
  } else {
    if (!LoadFnt(base, font)) ShowMessageBox("Konnte die Schrift: \"" + fileName + "\" nicht laden", kBoxCaption);
    // The height comes from the name, 10 for "arial10.fnt", and the width is 0.7 of it, 7 in that
    // case.
    int32_t height = FntCharHeightFromName(fileName);
    if (height < 0) {
      LogGUIError("Font name \"" + fileName + "\" has no two-digit size before its extension; using 10");
      height = 10;
    }
    font.CharHeight = height;
    font.CharWidth = GUIRound(height * 0.7);
  }
  // The slot is marked in use even when loading failed.
  font.InUse = true;
  return index;
}

bool TGUIclass::LoadFnt(const std::string& base, TFont& font) {
  // The texture is loaded before the glyph file is read, so it stays even when reading fails.
  TextureLoader(base + ".tga", font.FileTexture);
  font.Texture = font.FileTexture;
  std::string bytes, error;
  TFontGlyphs glyphs;
  if (!ReadWholeFile(HostPath(base + ".fnt"), bytes)) {
    LogGUIError("Cannot read font file \"" + base + ".fnt\"");
    return false;
  }
  if (!DecodeFnt(bytes, glyphs, error)) {
    LogGUIError("Font file \"" + base + ".fnt\": " + error);
    return false;
  }
  // The glyphs are kept so that the layout can be rebuilt when the screen scale changes.
  font.Source = glyphs;
  LayOutFont(font);
  return true;
}

void TGUIclass::LoadFci(const std::string& base, float scale, TFont& font) {
  std::string bytes, error;
  // Unlike LoadFnt, this throws when the file is missing.
  if (!ReadWholeFile(HostPath(base + ".fci"), bytes)) throw EFileOpenError("Cannot open file \"" + base + ".fci\"");
  TFontGlyphs glyphs;
  if (!DecodeFci(bytes, glyphs, error)) {
    // Without glyph rectangles the font keeps no lists and draws nothing.
    LogGUIError("Font file \"" + base + ".fci\": " + error);
    return;
  }
  // The texture is loaded only once the glyphs have decoded.
  TextureLoader(base + ".tga", font.FileTexture);
  font.Texture = font.FileTexture;
  font.Source = glyphs;
  LayOutFci(font, scale);
}

void TGUIclass::ScaleFont(int32_t index, float scale) {
  // Only .fci fonts follow a scale; other fonts and out-of-range indices are ignored.
  if (index >= 0 && index < static_cast<int32_t>(Fonts.size()) && Fonts[index].Source.IsFci)
    LayOutFci(Fonts[index], scale);
}

void TGUIclass::LayOutFci(TFont& font, float scale) {
  // The cell size comes from the glyph data and the scale before the layout is built from it.
  FciCellSize(font.Source, scale, font.CharWidth, font.CharHeight);
  LayOutFont(font);
}

void TGUIclass::LayOutFont(TFont& font) {
  BuildGlyphLayout(font.Source, font.CharWidth, font.CharHeight, font.Glyphs);
  // The texture goes back to the file's image before the lists are rebuilt.
  font.Texture = font.FileTexture;
  // ScreenScale records the scale these lists were built for.
  font.ScreenScale = Scale;
  FontListBuilder(font, font.Source);
}

void TGUIclass::SetScreen(int32_t pixelWidth, int32_t pixelHeight, float scale) {
  PixelWidth = pixelWidth;
  PixelHeight = pixelHeight;
  // The logical size is floored: 1366 pixels at scale 1.5 give 910.
  ScreenWidth = static_cast<int32_t>(std::floor(pixelWidth / scale));
  ScreenHeight = static_cast<int32_t>(std::floor(pixelHeight / scale));
  // Fonts are rebuilt only when the scale changes; a new pixel size alone keeps them as they are.
  if (scale == Scale) return;
  Scale = scale;
  for (TFont& font : Fonts)
    if (font.InUse && font.ListBase != 0) LayOutFont(font);  // fonts that failed to load stay empty
}
