// Loading, saving and the settings of a level: map.lvl with its rebuild
// rule, spawn points in config.ini, picking.
#include "world/level.h"

#include "core/ini_file.h"
#include "core/logger.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/binary_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// A spawn count beyond this in config.ini is taken as this many, so a broken
// count cannot keep the level start busy for hours.
static constexpr int32_t kMaxSpawnPoints = 1000;

// Octree starts as an empty octree, so a level made with load false still has one; LoadData
// replaces it. LoadData runs outside the try because no GL object exists yet when it throws. A
// throw from lighting, baked light, skybox or textures frees the skybox's list and textures before
// it is rethrown, since a constructor that throws never runs the destructor.
TLevel::TLevel(const std::string& mapName, bool load, bool lit) : Octree(std::make_unique<TOctree>()), MapName(mapName) {
  if (!load) return;
  LoadData();
  try {
    SetUpLighting();
    if (lit) LoadLight();
    LoadSkybox(SkyboxName);
    Octree->LoadTextures();
  } catch (...) {
    ReleaseGraphics();
    throw;
  }
}

std::string TLevel::Directory() const { return "data\\maps\\" + MapName + "\\"; }

void TLevel::LoadData() {
  // Opening map.lvl comes first, so a file that cannot be opened throws before the octree or the
  // settings change.
  TBinaryFile file(LevelFilePath(MapName), false);
  Octree = std::make_unique<TOctree>(500);
  Octree->LevelFile = MapName + "map.lvl";
  ReadSettings();
  LoadFromFile(file);
}

namespace {
constexpr const char* kTerCount = "TerSpawnPoints";
constexpr const char* kCTCount = "CTSpawnPoints";
constexpr const char* kTerSection = "TerSpawn";
constexpr const char* kCTSection = "CTSpawn";
// Eye height above a spawn point (a bounding-sphere centre), and how far a
// line of sight is followed: farther than any level is wide.
constexpr float kEyeLift = 0.6f;
constexpr float kSightLimit = 1000;
// A spawn point given in config.ini within this distance is the one a
// client was placed at (the server's position arrives as singles).
constexpr float kSameSpawn = 0.01f;
}  // namespace

static std::vector<TVec3> ReadSpawns(const TIniFile& ini, const char* countKey, const std::string& section,
                                     std::vector<float>& yaws) {
  // A missing count reads as 0 points, and a negative one leaves the loop empty; only a count
  // above the cap is logged and cut.
  int32_t count = ini.ReadInteger("config", countKey, 0);
  if (count > kMaxSpawnPoints) {
    if (Logger)
      Logger->LogError(ini.FileName() + ": " + countKey + " = " + std::to_string(count) + ", reading the first " +
                           std::to_string(kMaxSpawnPoints),
                       "ULevels");
    count = kMaxSpawnPoints;
  }
  std::vector<TVec3> points;
  yaws.clear();
  for (int32_t i = 0; i < count; ++i) {
    // Sections are numbered from 0 ("TerSpawn0", "TerSpawn1", ...), the names AddSpawn writes; a
    // missing coordinate reads as 0.
    std::string name = section + std::to_string(i);
    points.push_back({static_cast<float>(ini.ReadFloat(name, "x", 0)), static_cast<float>(ini.ReadFloat(name, "y", 0)),
                      static_cast<float>(ini.ReadFloat(name, "z", 0))});
    // A missing or non-finite yaw is stored as NaN, leaving the choice to OpenYaw. A finite one is
    // reduced by fmod, which keeps its sign: 725 gives 5 and -370 gives -10. Each point gets one
    // entry, so points and yaws stay the same length.
    const double yaw = ini.ReadFloat(name, "yaw", NAN);
    yaws.push_back(std::isfinite(yaw) ? static_cast<float>(std::fmod(yaw, 360.0)) : NAN);
  }
  return points;
}

void TLevel::ReadSettings() {
  TIniFile ini(HostPath(Directory() + "config.ini"));
  SkyboxName = ini.ReadString("config", "Skybox", "default");
  TerSpawns = ReadSpawns(ini, kTerCount, kTerSection, TerYaws);
  CTSpawns = ReadSpawns(ini, kCTCount, kCTSection, CTYaws);
  Lights = ReadLightSettings(ini, MapName);
}

// The header is checked for being cut short before its type and version are compared, and the body
// is read last. Only ELevelFileError becomes a reason; other exceptions pass through.
std::string ReadLevelFile(TBinaryFile& file, TOctree& octree) {
  file.ReadHeader();
  if (file.Overread()) return "cut short in its header";
  if (file.FileType != kLevelFileType) return "not a level file (type \"" + file.FileType + "\")";
  if (file.Version != kLevelVersion) return "of version \"" + file.Version + "\"";
  try {
    octree.LoadFromFile(file);
  } catch (const ELevelFileError& e) {
    return std::string("damaged: ") + e.what();
  }
  return "";
}

void TLevel::LoadFromFile(TBinaryFile& file) {
  // The file is closed before any rebuild, which writes a new map.lvl that is then opened afresh
  // as `again`.
  std::string problem = ReadLevelFile(file, *Octree);
  file.Close();
  if (!problem.empty()) {
    std::string base = Directory() + "map";
    if (Logger) Logger->LogInfo(base + ".lvl is " + problem + "; rebuilding it", "ULevels");
    // Without map.3ds there is nothing to rebuild from, so the first problem is what is thrown.
    if (!FileExists(HostPath(base + ".3ds")))
      throw ELevelFileError(base + ".lvl is " + problem + ", and there is no " + base + ".3ds to rebuild it from");
    BuildLevel(MapName, 300);
    // LevelFilePath is asked again because BuildLevel may have written into the cache, which it
    // then prefers. There is one rebuild only: a second failure throws instead of looping.
    TBinaryFile again(LevelFilePath(MapName), false);
    problem = ReadLevelFile(again, *Octree);
    if (!problem.empty()) throw ELevelFileError(base + ".lvl is still " + problem + " after rebuilding it");
  }
  if (Logger) Logger->LogInfo("Loaded Level " + MapName, "ULevels");
}

void TLevel::SaveToFile(TBinaryFile& file) const {
  // The same version and type that ReadLevelFile demands, so a saved file reads back without a
  // rebuild.
  file.WriteHeader(kLevelVersion, kLevelFileType);
  Octree->SaveToFile(file);
}

TSpawnPoint TLevel::ChooseSpawn(bool terrorist) const {
  const std::vector<TVec3>& list = terrorist ? TerSpawns : CTSpawns;
  if (list.empty()) return {{0, 1, 0}, OpenYaw({0, 1, 0})};
  // A finite yaw from config.ini wins; NaN falls back to the most open direction at the point.
  const auto i = static_cast<size_t>(Random(static_cast<int32_t>(list.size())));
  const float given = YawOf(terrorist, i);
  return {list[i], std::isfinite(given) ? given : OpenYaw(list[i])};
}

float TLevel::YawOf(bool terrorist, size_t index) const {
  const std::vector<float>& yaws = terrorist ? TerYaws : CTYaws;
  // Past the end of the yaw list the answer is NaN, read as "no yaw given", so yaws shorter than
  // the points cannot be indexed out of range.
  return index < yaws.size() ? yaws[index] : NAN;
}

// Terrorist points are searched before CT points. A match is a point closer than 0.01 that has a
// finite yaw; a match without one keeps the search going. A point given as (3.004, 1, 4) matches a
// server position (3, 1, 4) at distance 0.004.
float TLevel::SpawnYaw(const TVec3& p) const {
  for (bool terrorist : {true, false}) {
    const std::vector<TVec3>& list = terrorist ? TerSpawns : CTSpawns;
    for (size_t i = 0; i < list.size(); ++i)
      if (VecLength(VecSub(list[i], p)) < kSameSpawn && std::isfinite(YawOf(terrorist, i))) return YawOf(terrorist, i);
  }
  return OpenYaw(p);
}

float TLevel::OpenYaw(const TVec3& p) const {
  // There are 72 steps of 5 degrees; yaw 0 looks along +x and yaw 90 along +z (cos 0, sin 1).
  // Because bestReach starts at -1, the first step always sets it. The strict > keeps the earliest
  // of equal reaches, so without an octree every reach is kSightLimit and the answer is 0.
  constexpr int kSteps = 72;
  float bestYaw = 0, bestReach = -1;
  for (int step = 0; step < kSteps; ++step) {
    const float yaw = step * (360.0f / kSteps);
    const double a = yaw * std::numbers::pi / 180;
    const TRay sight{{p.x, p.y + kEyeLift, p.z}, {static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a))}};
    const float reach = Octree ? Octree->FirstHit(sight, kSightLimit) : kSightLimit;
    if (reach > bestReach) {
      bestReach = reach;
      bestYaw = yaw;
    }
  }
  return bestYaw;
}

TTriangle* TLevel::Pick(const TVec3& origin, const TVec3& direction) { return Octree->Pick({origin, direction}); }

void TLevel::AddSpawn(bool terrorist, const TVec3& point, float yaw) {
  std::vector<TVec3>& list = terrorist ? TerSpawns : CTSpawns;
  std::vector<float>& yaws = terrorist ? TerYaws : CTYaws;
  // fmod keeps the sign: 370 becomes 10, while -30 stays -30.
  yaw = std::fmod(yaw, 360.0f);  // a player's yaw is unbounded
  list.push_back(point);
  // Yaws is cut or padded with NaN to the old point count first, so the new yaw lands at the new
  // point's index.
  yaws.resize(list.size() - 1, NAN);
  yaws.push_back(yaw);
  // The count and section written here follow ReadSpawns' naming, so the point survives a restart:
  // a third CT point writes CTSpawnPoints = 3 and section "CTSpawn2".
  TIniFile ini(HostPath(Directory() + "config.ini"));
  std::string name = (terrorist ? kTerSection : kCTSection) + std::to_string(list.size() - 1);
  ini.WriteInteger("config", terrorist ? kTerCount : kCTCount, static_cast<int32_t>(list.size()));
  ini.WriteFloat(name, "x", point.x);
  ini.WriteFloat(name, "y", point.y);
  ini.WriteFloat(name, "z", point.z);
  ini.WriteFloat(name, "yaw", yaw);
}

void TLevel::AddTerSpawn(const TVec3& point, float yaw) { AddSpawn(true, point, yaw); }
void TLevel::AddCTSpawn(const TVec3& point, float yaw) { AddSpawn(false, point, yaw); }
