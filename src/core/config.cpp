// Section objects of config.ini and the game variables.
#include "core/config.h"

#include "core/convert.h"
#include "core/key_codes.h"
#include "core/logger.h"
#include "core/volume_sink.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// Both start null and are set elsewhere. While VolumeSink is null, the TAudioConfig setters only
// store their values and SetHrtf keeps the requested setting.
TgameVariabeln* GameVars = nullptr;
TVolumeSink* VolumeSink = nullptr;

// The kind of pointer held in each key's variant picks the reader. A bool reads with Default != 0
// as its fallback. An int32_t reads with the default truncated toward zero, so a default of 0.5 on
// an int field would read as 0. Every other type reads as a float and is cast back to the field's
// type. A key missing from the file leaves the field at its default.
void LoadKeys(const TIniFile& ini, const char* section, const std::vector<TConfigKey>& keys) {
  for (const TConfigKey& k : keys) {
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          // The branches are chosen at compile time, so only the branch matching the visited
          // pointer's type is compiled for it. The final else therefore covers every non-bool,
          // non-int alternative of the variant.
          if constexpr (std::is_same_v<T, bool>)
            *field = ini.ReadBool(section, k.Name, k.Default != 0);
          else if constexpr (std::is_same_v<T, int32_t>)
            *field = ini.ReadInteger(section, k.Name, static_cast<int32_t>(k.Default));
          else
            *field = static_cast<T>(ini.ReadFloat(section, k.Name, k.Default));
        },
        k.Field);
  }
}

// This mirrors LoadKeys, using the same section, names and type dispatch. A save followed by a
// load gives back the same values, apart from float rounding in the text.
void SaveKeys(TIniFile& ini, const char* section, const std::vector<TConfigKey>& keys) {
  for (const TConfigKey& k : keys) {
    std::visit(
        [&](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<T, bool>)
            ini.WriteBool(section, k.Name, *field);
          else if constexpr (std::is_same_v<T, int32_t>)
            ini.WriteInteger(section, k.Name, *field);
          else
            ini.WriteFloat(section, k.Name, *field);
        },
        k.Field);
  }
}

// The file is reopened on each call, so a Load after another object's Save sees what that object
// wrote.
void TAllConfig::Load() {
  TIniFile ini(FileName);
  LoadFromIni(ini);
}

void TAllConfig::Save() {
  TIniFile ini(FileName);
  SaveToIni(ini);
}

// ---- TVideoConfig ----

TVideoConfig::TVideoConfig(std::string fileName) : TAllConfig(std::move(fileName)) { Load(); }

const char* TVideoConfig::Section() const { return "TVideoConfig"; }

// The names are the keys exactly as they are spelled in config.ini, including the misspelling of
// the first. Renaming one would make saved values unreadable, and the default would take their
// place.
std::vector<TConfigKey> TVideoConfig::Keys() {
  return {{"VerticalSyncronisation", &VerticalSyncronisation, 0},
          {"EnableShader", &enableShader, 0},
          {"GoWindowMode", &GoWindowMode, 0},
          {"Gamma", &Gamma, 1.0},
          {"ResolutionX", &ResolutionX, 0},
          {"ResolutionY", &ResolutionY, 0},
          {"GraphicQuality", &GraphicQuality, 1},
          {"BitDepth", &BitDepth, 1},
          {"Lightmaps", &Lightmaps, 1},
          {"FieldOfView", &FieldOfView, kDefaultFieldOfView},
          {"UIScale", &UIScale, 0}};
}

// Clamping right after reading corrects hand-edited values as they load, so the rest of the game
// only ever sees values in range.
void TVideoConfig::LoadFromIni(const TIniFile& ini) {
  TAllConfig::LoadFromIni(ini);
  ClampValues();
}

namespace {
// Clamps one value, and says so in the log naming the key.
template <typename T>
void ClampLogged(T& value, T low, T high, T fallback, const char* key) {
  const T was = value;
  // value != value is true only for NaN, which std::clamp would pass through unchanged. For the
  // int32_t resolution keys the test is never true. Example: FieldOfView=200 becomes
  // kMaxFieldOfView, and the change is logged.
  value = value != value ? fallback : std::clamp(value, low, high);  // NaN: the fallback
  // A line is logged only when the value changed, and only if the Logger already exists. Both
  // values are printed through double, so integer keys are reported the same way.
  if (value != was && Logger)
    Logger->LogInfo(std::string("config.ini: ") + key + "=" + FloatToStr(double(was)) + " is out of range, using " +
                        FloatToStr(double(value)),
                    "Main");
}
}  // namespace

void TVideoConfig::ClampValues() {
  // The resolution is left exactly as read while DesktopResolution() holds. Otherwise each axis is
  // clamped on its own.
  if (!DesktopResolution()) {
    ClampLogged(ResolutionX, kMinResolutionX, kMaxResolution, kMinResolutionX, "ResolutionX");
    ClampLogged(ResolutionY, kMinResolutionY, kMaxResolution, kMinResolutionY, "ResolutionY");
  }
  ClampLogged(FieldOfView, kMinFieldOfView, kMaxFieldOfView, kDefaultFieldOfView, "FieldOfView");
  // A UIScale of 0 is skipped so it is not raised to kMinUIScale. A NaN passes the != 0 test and
  // falls back to 0.
  if (UIScale != 0) ClampLogged(UIScale, kMinUIScale, kMaxUIScale, 0.0f, "UIScale");
}

// The index runs from 0 to 3. Any depth other than 8, 16 or 24 maps to 3, so 15 reads as 3 and is
// saved back by SetBitDepthIndex as 32.
int32_t TVideoConfig::BitDepthIndex() const {
  switch (BitDepth) {
    case 8: return 0;
    case 16: return 1;
    case 24: return 2;
    default: return 3;
  }
}

void TVideoConfig::SetBitDepthIndex(int32_t index) {
  BitDepth = index == 0 ? 8 : index == 1 ? 16 : index == 2 ? 24 : 32;
}

// The callback runs only on a real change, and after the field is set, so a listener that reads
// the setting sees the new value.
void TVideoConfig::SetEnableShader(bool value) {
  if (value == enableShader) return;
  enableShader = value;
  if (OnEnableShaderChanged) OnEnableShaderChanged(value);
}

// ---- TAudioConfig ----

TAudioConfig::TAudioConfig(std::string fileName) : TAllConfig(std::move(fileName)) { Load(); }

const char* TAudioConfig::Section() const { return "TAudioConfig"; }

std::vector<TConfigKey> TAudioConfig::Keys() {
  return {{"Sound", &sound, 1},
          {"Music", &music, 1},
          {"SoundVolume", &soundVolume, 0.75},
          {"MusicVolume", &musicVolume, 0.75},
          {"HRTF", &hrtf, 0}};
}

// Switching off silences; switching back on does not restore the old volume.
void TAudioConfig::SetSound(bool on) {
  if (!on) SetSoundVolume(0);
  sound = on;
}

void TAudioConfig::SetMusic(bool on) {
  if (!on) SetMusicVolume(0);
  music = on;
}

// The sink is told on every call, even when the value has not changed.
void TAudioConfig::SetSoundVolume(float v) {
  if (v != soundVolume) soundVolume = v;
  if (VolumeSink) VolumeSink->SoundVolumeChanged(v);
}

// The stored setting is the sink's answer, so it can differ from the one requested.
void TAudioConfig::SetHrtf(bool on) { hrtf = VolumeSink ? VolumeSink->HrtfChanged(on) : on; }

void TAudioConfig::SetMusicVolume(float v) {
  if (v != musicVolume) musicVolume = v;
  if (VolumeSink) VolumeSink->MusicVolumeChanged(v);
}

// ---- TKeyConfig, TMouseConfig, TMiscConfig ----

TKeyConfig::TKeyConfig(std::string fileName) : TAllConfig(std::move(fileName)) { Load(); }

TMouseConfig::TMouseConfig(std::string fileName) : TAllConfig(std::move(fileName)) { Load(); }

const char* TMouseConfig::Section() const { return "TMouseConfig"; }

std::vector<TConfigKey> TMouseConfig::Keys() {
  return {{"MouseSpeed", &MouseSpeed, 0.5}, {"MouseAcc", &MouseAcc, 0.5}, {"InvertMouse", &InvertMouse, 0}};
}

TMiscConfig::TMiscConfig(std::string fileName) : TAllConfig(std::move(fileName)) { Load(); }

const char* TMiscConfig::Section() const { return "TMiscConfig"; }

std::vector<TConfigKey> TMiscConfig::Keys() {
  return {{"ShowDebug", &ShowDebug, 0}, {"Sleep", &Sleep, 5}, {"NearClipping", &NearClipping, kDefaultNearClipping},
          {"FarClipping", &FarClipping, kDefaultFarClipping}, {"Bots", &Bots, 3},
          {"FixedCrosshair", &FixedCrosshair, 0}};
}

void TMiscConfig::LoadFromIni(const TIniFile& ini) {
  TAllConfig::LoadFromIni(ini);
  ClampClipping();
}

// Because the near plane's maximum lies below the far plane's minimum, clamping both planes
// separately always leaves the far plane beyond the near one.
static_assert(TMiscConfig::kMaxNearClipping < TMiscConfig::kMinFarClipping, "the far plane stays beyond the near one");

void TMiscConfig::ClampClipping() {
  auto clamp = [](float& value, float def, float low, float high) {
    // std::isnan is checked first because std::clamp would return a NaN unchanged.
    value = std::isnan(value) ? def : std::clamp(value, low, high);
  };
  clamp(NearClipping, kDefaultNearClipping, kMinNearClipping, kMaxNearClipping);
  clamp(FarClipping, kDefaultFarClipping, kMinFarClipping, kMaxFarClipping);
}

// ---- TgameVariabeln ----

TgameVariabeln::TgameVariabeln(const std::string& name) : fileName(name) {
  // Every section object is built on the same file name and loads itself in its constructor.
  Video = new TVideoConfig(name);
  Audio = new TAudioConfig(name);
  Keys = new TKeyConfig(name);
  Mouse = new TMouseConfig(name);
  Misc = new TMiscConfig(name);
}

// A section object saves itself as it is freed; a failed write is reported and
// the remaining sections are still written.
static void SaveAndFree(TAllConfig* section) {
  // Only EIniWriteError is caught. The object is deleted whether or not that error occurred.
  try {
    section->Save();
  } catch (const EIniWriteError& e) {
    if (Logger) Logger->LogError(e.what(), "Main");
  }
  delete section;
}

// The sections are saved in construction order, each writing its own section into the same file.
TgameVariabeln::~TgameVariabeln() {
  SaveAndFree(Video);
  SaveAndFree(Audio);
  SaveAndFree(Keys);
  SaveAndFree(Mouse);
  SaveAndFree(Misc);
}

// These values match the defaults in GameVarKeys and FogKeys, so a reset gives the same result as
// loading a file without those keys. Keep the two places in step.
void TgameVariabeln::SetDefaults(TGameSettings& game) {
  TKeyBinding* keys[7] = {&game.KeyForward, &game.KeyBackward, &game.KeyLeft, &game.KeyRight,
                          &game.KeyJump,    &game.KeyMenu,     &game.KeyCamera};
  const uint16_t symbols[7] = {kKeyW, kKeyS, kKeyA, kKeyD, kKeySpace, kKeyEscape, kKeyF1};
  for (int i = 0; i < 7; ++i) *keys[i] = TKeyBinding{symbols[i], false};
  game.Gravity = 100;
  game.CamMode = 0;
  game.CamCount = 3;
  game.Speed = 0.5;
  for (float& c : game.FogColor) c = 1.0f;
  game.FogStart = 10.0;
  game.FogEnd = 100.0;
  game.FogDensity = 0.01;
  game.FogMode = 1;
  game.FogEnabled = false;
}

// Keys of "game.gameVar" and "game.gameVar.Fog" in file order (blue before green).
std::vector<TConfigKey> TgameVariabeln::GameVarKeys(TGameSettings& game) {
  // The keys hold pointers into game, so game must outlive the returned vector.
  return {{"gravity", &game.Gravity, 100}, {"cammode", &game.CamMode, 0}, {"cams", &game.CamCount, 3},
          {"Speed", &game.Speed, 0.5}};
}

std::vector<TConfigKey> TgameVariabeln::FogKeys(TGameSettings& game) {
  // FogColor's indices are red 0, green 1, blue 2 and alpha 3; only the order of the entries
  // differs.
  return {{"red", &game.FogColor[0], 1.0},      {"blue", &game.FogColor[2], 1.0},
          {"green", &game.FogColor[1], 1.0},    {"alpha", &game.FogColor[3], 1.0},
          {"fogstart", &game.FogStart, 10.0},   {"fogend", &game.FogEnd, 100.0},
          {"fogdensity", &game.FogDensity, 0.01}, {"fogmode", &game.FogMode, 1},
          {"fogenabled", &game.FogEnabled, 0}};
}

// One open file serves both sections. Unlike SetDefaults, this leaves the key bindings untouched.
void TgameVariabeln::LoadGameVars(TGameSettings& game) {
  TIniFile ini(fileName);
  LoadKeys(ini, "game.gameVar", GameVarKeys(game));
  LoadKeys(ini, "game.gameVar.Fog", FogKeys(game));
}

void TgameVariabeln::SaveGameVars(TGameSettings& game) {
  TIniFile ini(fileName);
  SaveKeys(ini, "game.gameVar", GameVarKeys(game));
  SaveKeys(ini, "game.gameVar.Fog", FogKeys(game));
}
