// A level's baked light: finding map.light, checking that it answers the
// level and its lights, baking it when not (in the game, the level tool and
// the data build), and handing it to the octree.
#include "core/binary_file.h"
#include "core/ini_file.h"
#include "core/logger.h"
#include "core/paths.h"
#include "world/level.h"
#include "world/level_loaders.h"

#include <cmath>
#include <cstdio>

std::string LightFilePath(const std::string& mapName) {
  const std::string tree = "data\\maps\\" + mapName + "\\map.light";
  const std::string built = UserPath(TUserDir::Cache, tree);
  // The cache path wins only when UserPath gives a path other than the tree's and a file exists
  // there; otherwise the data tree's path is used.
  return built != tree && FileExists(HostPath(built)) ? built : tree;
}

std::string ReadCurrentLight(const std::string& hostPath, uint64_t hash, const TOctree& octree, TLightmap& out) {
  if (!FileExists(hostPath)) return "missing";
  try {
    TLightmap m = LoadLightmapFile(hostPath);
    // A file is current only when its inputs hash matches and its triangle count equals the
    // octree's. `out` is written only for a current file.
    if (m.InputsHash != hash || m.Triangles.size() != static_cast<size_t>(octree.TotalTriangles()))
      return "outdated";
    out = std::move(m);
    return "";
  } catch (const ELightFileError& e) {
    return std::string("damaged (") + e.what() + ")";
  }
}

const TLightGrid* TLevel::LightGrid() const {
  return Octree && Octree->Lit() && !Octree->Lightmap.Grid.Empty() ? &Octree->Lightmap.Grid : nullptr;
}

void TLevel::LoadLight() {
  // A map without light sections keeps the fixed light, and nothing is read or baked.
  if (!Lights.Present) return;
  const std::string tree = Directory() + "map.light";
  const std::string path = LightFilePath(MapName);
  TLightmap lightmap;
  // The hash covers the octree and the light settings, so changing either the map or config.ini's
  // lights forces a new bake.
  const std::string problem = ReadCurrentLight(HostPath(path), LightInputsHash(*Octree, Lights), *Octree, lightmap);
  if (!problem.empty()) {
    if (Logger) Logger->LogInfo(path + " is " + problem + "; baking the light", "ULight");
    TBakeOptions options;
    // The progress hook is wrapped only when one is set. The fraction done is shown as a truncated
    // percent: 0.425 shows "42%".
    if (LevelLoaders.Progress)
      options.Progress = [](float done) {
        LevelLoaders.Progress("Baking the light: " + std::to_string(static_cast<int>(done * 100)) + "%");
      };
    try {
      lightmap = BakeLightmap(*Octree, Lights, MapName, options);
    } catch (const ELightFileError& e) {
      // It returns before UseLightmap, so the octree keeps the fixed light.
      if (Logger) Logger->LogError(std::string(e.what()) + "; " + MapName + " keeps the fixed light", "ULight");
      return;
    }
    if (Logger)
      Logger->LogInfo("Baked the light of " + MapName + " in " + std::to_string(lightmap.BakeMilliseconds) + " ms",
                      "ULight");
    // Written where the game writes levels: an installed game's data tree stays as shipped.
    const std::string target = UserPath(TUserDir::Cache, tree);
    try {
      const std::string host = HostPath(target);
      // Directories are made only for a cache target; rfind('/') cuts the file name from the host
      // path. A failed save is only logged, and the bake is still used for this run.
      if (target != tree) MakeDirectories(host.substr(0, host.rfind('/')));
      SaveLightmapFile(lightmap, host);
    } catch (const ELightFileError& e) {
      if (Logger) Logger->LogError(std::string(e.what()) + "; the light is baked again next time", "ULight");
    }
  }
  // This is reached with either a current file or a fresh bake.
  Octree->UseLightmap(std::move(lightmap));
}

TLightFileReport BakeLightFile(const std::string& mapDir, bool force, const TBakeOptions& options) {
  std::string base = mapDir;
  // A trailing '/' is added when missing, and the map name is the last path part: "data/maps/dust"
  // gives base "data/maps/dust/" and name "dust".
  if (!base.empty() && base.back() != '/') base += '/';
  std::string name = base.substr(0, base.size() - 1);
  name = name.substr(name.rfind('/') + 1);

  TBinaryFile file(base + "map.lvl", false);
  TOctree octree;
  // The level is read into a local octree, and an unusable map.lvl is thrown, never rebuilt as the
  // game does.
  const std::string problem = ReadLevelFile(file, octree);
  file.Close();
  if (!problem.empty()) throw ELevelFileError(base + "map.lvl is " + problem);
  TLightFileReport report;
  const TLightSettings settings = ReadLightSettings(TIniFile(base + "config.ini"), name);
  report.Present = settings.Present;
  if (!settings.Present) return report;
  const std::string light = base + "map.light";
  // force skips the check and records "asked for". An empty reason means the file on disk is
  // current and already sits in report.Lightmap.
  report.Reason = force ? "asked for" : ReadCurrentLight(light, LightInputsHash(octree, settings), octree, report.Lightmap);
  if (report.Reason.empty()) return report;
  report.Lightmap = BakeLightmap(octree, settings, name, options);
  SaveLightmapFile(report.Lightmap, light);
  report.Baked = true;
  return report;
}
