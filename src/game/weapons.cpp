// Reading the weapons and equipment from their directories.
#include "game/weapons.h"

#include <cmath>
#include <exception>
#include <limits>

#include "core/ini_file.h"
#include "core/log_sources.h"
#include "core/logger.h"
#include "core/paths.h"
#include "render/model.h"

// Null until created; code using it must check.
TWeapons* Weapons = nullptr;

// Every key in a weapon's or equipment's file is read from this one section.
static constexpr const char* kSection = "config";

// A settings file and its game path for the log.
struct TSettings {
  // Ini opens the host-side path, and Path keeps the game path for log lines.
  explicit TSettings(const std::string& gamePath) : Ini(HostPath(gamePath)), Path(gamePath) {}
  TIniFile Ini;
  std::string Path;
};

// The path names the weapon, the key what was wrong in it.
static void LogBad(const TSettings& settings, const std::string& key,
                   const std::string& verdict = "unusable; default used") {
  // The raw value is read again, so the log shows exactly what the file held. An example is
  // `…\config.ini: "prize" = "-5" is unusable; default used`.
  if (Logger)
    Logger->LogError(
        settings.Path + ": \"" + key + "\" = \"" + settings.Ini.ReadString(kSection, key, "") + "\" is " + verdict,
        LogSource::Characters);
}

// A count, price or time: a whole number of 0 or more; anything else keeps def.
static int32_t ReadCount(const TSettings& settings, const std::string& key, int32_t def) {
  // An absent key gives def without a log line. The fallback is negative, so an unreadable value
  // is rejected and logged like a negative one.
  if (!settings.Ini.ValueExists(kSection, key)) return def;
  constexpr int32_t kUnusable = std::numeric_limits<int32_t>::min();
  int32_t v = settings.Ini.ReadInteger(kSection, key, kUnusable);
  if (v < 0) {
    LogBad(settings, key);
    return def;
  }
  return v;
}

// A finite single of 0 or more.
static float ReadAmount(const TSettings& settings, const std::string& key, float def) {
  if (!settings.Ini.ValueExists(kSection, key)) return def;
  // The NaN fallback fails isfinite, so an unreadable value joins the rejected branch.
  float v = static_cast<float>(settings.Ini.ReadFloat(kSection, key, std::nan("")));
  if (!std::isfinite(v) || v < 0) {
    LogBad(settings, key);
    return def;
  }
  return v;
}

// A spread figure in degrees: as ReadAmount, and clamped to `most`.
static float ReadSpread(const TSettings& settings, const std::string& key, float def, float most) {
  const float v = ReadAmount(settings, key, def);
  // The result of ReadAmount is what gets checked, so a def beyond most is clamped and logged too.
  // With most = 45, a value of 60 logs "beyond 45; clamped" and gives 45.
  if (v <= most) return v;
  LogBad(settings, key, "beyond " + std::to_string(std::lround(most)) + "; clamped");
  return most;
}

// The trailing backslash lets file names be appended directly.
static std::string Directory(const std::string& folderName) { return "data\\weapons\\" + folderName + "\\"; }

TWeapon::TWeapon(const std::string& folderName, bool graphics, bool rifle) {
  const std::string dir = Directory(folderName);
  // If the model is missing or fails to load, Mesh stays null. The picture and settings are still
  // read either way.
  if (!FileExists(HostPath(dir + "weapon.3ds"))) {
    if (Logger) Logger->LogError("Failed to load Weapon: " + dir, LogSource::Characters);
  } else {
    Mesh = std::make_unique<TAll3dsMesh>();
    Mesh->TextureDir = dir;
    Mesh->BuildTextures = graphics;
    try {
      Mesh->LoadFromFile(dir + "weapon.3ds");
      if (graphics) Mesh->Prepare();
    } catch (const std::exception& e) {
      if (Logger) Logger->LogError("Failed to load Weapon: " + dir + " (" + e.what() + ")", LogSource::Characters);
      Mesh.reset();
    }
  }
  if (graphics) LoadWeaponPicture(dir, Texture);
  TSettings ini(dir + "config.ini");
  // Accuracy must be read before SpreadForAccuracy, since the spread defaults are derived from it.
  Damage = ReadAmount(ini, "Weapondmg", Damage);
  Accuracy = ReadAmount(ini, "accuracy", Accuracy);
  const TSpread def = SpreadForAccuracy(Accuracy, rifle);
  Spread.Still = ReadSpread(ini, "spreadstill", def.Still, kMaxSpreadDegrees);
  Spread.Move = ReadSpread(ini, "spreadmove", def.Move, kMaxSpreadDegrees);
  Spread.Air = ReadSpread(ini, "spreadair", def.Air, kMaxSpreadDegrees);
  Spread.PerShot = ReadSpread(ini, "spreadshot", def.PerShot, kMaxSpreadDegrees);
  Spread.MaxHeat = ReadSpread(ini, "spreadmax", def.MaxHeat, kMaxSpreadDegrees);
  Spread.Recovery = ReadSpread(ini, "spreadrecovery", def.Recovery, kMaxSpreadRecovery);
  MagazineShots = ReadCount(ini, "magazineshots", MagazineShots);
  MaxMagazines = ReadCount(ini, "maxmagazines", MaxMagazines);
  Prize = ReadCount(ini, "prize", Prize);
  Description = ini.Ini.ReadString(kSection, "description", Description);
  MagazinePrize = ReadCount(ini, "magazineprize", MagazinePrize);
  Sleep = ReadCount(ini, "sleep", Sleep);
  ReloadSleep = ReadCount(ini, "reloadsleep", ReloadSleep);
  // An absent or rejected key keeps the pistol sound and recoil. A valid but unknown class such as
  // "shotgun" gives "fire_shotgun" with a pistol's recoil, through RecoilForClass's fallback.
  if (ini.Ini.ValueExists(kSection, "sound")) {
    // The class becomes the name of a sound event: lower-case letters only.
    const std::string soundClass = ini.Ini.ReadString(kSection, "sound", "");
    if (!soundClass.empty() && soundClass.size() <= 24 &&
        soundClass.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
      FireSound = "fire_" + soundClass;
      Recoil = RecoilForClass(soundClass);
    } else {
      LogBad(ini, "sound");
    }
  }
  FolderName = folderName;
}

// The Mesh model is freed by its unique_ptr; only the picture needs explicit deletion.
TWeapon::~TWeapon() { DeleteWeaponTexture(Texture); }

// Equipment has no model. Only its price, description and picture are read.
TEquip::TEquip(const std::string& folderName, bool graphics) {
  const std::string dir = Directory(folderName);
  TSettings ini(dir + "config.ini");
  Prize = ReadCount(ini, "prize", Prize);
  Description = ini.Ini.ReadString(kSection, "description", Description);
  FolderName = folderName;
  if (graphics) LoadWeaponPicture(dir, Texture);
}

TEquip::~TEquip() { DeleteWeaponTexture(Texture); }

// The graphics member is set in the initialiser, before AddPistol and AddRifle read it. Each of
// the three groups reads keys 1 to 5.
TWeapons::TWeapons(bool graphics) : graphics(graphics) {
  TIniFile ini(HostPath("data\\weapons\\config.ini"));
  for (int i = 1; i <= 5; ++i) AddPistol(ini.ReadString("pistols", "Pistol" + std::to_string(i), "default"));
  for (int i = 1; i <= 5; ++i) AddRifle(ini.ReadString("rifles", "Rifle" + std::to_string(i), "default"));
  for (int i = 1; i <= 5; ++i)
    Equips.push_back(std::make_unique<TEquip>(ini.ReadString("equips", "Equip" + std::to_string(i), "default"), graphics));
}

int32_t TWeapons::AddPistol(const std::string& folderName) {
  Pistols.push_back(std::make_unique<TWeapon>(folderName, graphics));
  // The index of the new entry is returned. Calling this after construction grows the list beyond
  // five.
  return static_cast<int32_t>(Pistols.size()) - 1;
}

int32_t TWeapons::AddRifle(const std::string& folderName) {
  // Passing true makes missing spread figures follow the rifle defaults.
  Rifles.push_back(std::make_unique<TWeapon>(folderName, graphics, true));
  return static_cast<int32_t>(Rifles.size()) - 1;
}
