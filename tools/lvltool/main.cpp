// lvltool: the level compiler for map makers, with the game's own code.
//   lvltool build MAPDIR [--threshold N]   compiles MAPDIR/map.3ds into MAPDIR/map.lvl
//   lvltool light MAPDIR [--threads N] [--if-needed]   bakes MAPDIR/map.light again (or only when outdated)
//   lvltool info MAP.lvl                   prints header, nodes, depth, triangles per node, materials,
//                                          and the baked light beside it
#include "core/binary_file.h"
#include "core/convert.h"
#include "core/paths.h"
#include "manual.h"
#include "render/level_scene_reader.h"
#include "world/level.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

// Writes the same manual text that --help prints, but to standard error, and returns 2, the
// manual's bad-usage status; main returns this for every command line it cannot parse.
static int Usage() {
  std::fputs(HelpText(LvltoolManual()).c_str(), stderr);
  return 2;
}

// The shortest text that reads back as the same single.
static std::string Single(float value) {
  char text[32];
  // Given no format or precision, std::to_chars writes the shortest text that parses back to
  // exactly this float, so 0.1f prints as "0.1" rather than "0.100000001"; 32 bytes is room for
  // any float in that form.
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Writes the four floats of c in index order, space-separated, each in the shortest round-trip
// form.
static std::string Colour(const float c[4]) {
  return Single(c[0]) + " " + Single(c[1]) + " " + Single(c[2]) + " " + Single(c[3]);
}

static std::string Point(const TVec3& p) { return Single(p.x) + " " + Single(p.y) + " " + Single(p.z); }

static void PrintLight(const TLightmap& m) {
  std::printf("%zu lightmap pages:", m.Pages.size());
  for (const TLightmapPage& p : m.Pages) std::printf(" %dx%d", p.Width, p.Height);
  // Dividing by 1048576 gives mebibytes, so 3145728 bytes of pages prints "3.0 MB".
  std::printf(" (%.1f MB of texture memory), texel size %s m, light grid %dx%dx%d of %s m\n",
              m.TextureBytes() / 1048576.0, Single(m.TexelSize).c_str(), m.Grid.Nx, m.Grid.Ny, m.Grid.Nz,
              Single(m.Grid.Cell).c_str());
  std::printf("baked in %u ms on %d threads\n", m.BakeMilliseconds, m.BakeThreads);
}

// With force false, BakeLightFile decides whether the existing light file is current; threads is
// passed unchanged, and main passes 0 when --threads is absent.
static int Light(const std::string& mapDir, bool force, int threads) {
  TBakeOptions options;
  options.Threads = threads;
  const TLightFileReport report = BakeLightFile(mapDir, force, options);
  // A map that names no lights has no light file, which is not an error, so the exit status stays
  // 0.
  if (!report.Present) {
    std::printf("%s names no lights: nothing to bake\n", mapDir.c_str());
    return 0;
  }
  // The temporary string from the concatenation lives until the end of the whole printf call, so
  // its c_str() pointer is still valid while printf reads it.
  std::printf("%s: %s\n", mapDir.c_str(),
              report.Baked ? ("baked the light (" + report.Reason + ")").c_str() : "the light is current");
  PrintLight(report.Lightmap);
  return 0;
}

static int Build(const std::string& mapDir, int32_t threshold) {
  std::string base = mapDir;
  // Adds the separator only when missing, so "maps/dust" and "maps/dust/" both give
  // "maps/dust/map.3ds"; an empty directory gives paths relative to the working directory.
  if (!base.empty() && base.back() != '/') base += '/';
  TLevelBuildReport report = BuildLevelFile(base + "map.3ds", base + "map.lvl", threshold);
  std::printf("%s\n", report.LogLine().c_str());
  std::printf("%d nodes written to %smap.lvl (threshold %d)\n", report.Nodes, base.c_str(), threshold);
  // Passes force false, so the bake after a build runs only when BakeLightFile judges the light
  // outdated.
  return Light(mapDir, false, 0);
}

static int Info(const std::string& fileName) {
  TBinaryFile file(fileName, false);
  TOctree octree;
  // An empty result means success; the header is printed before the check, so a rejected file
  // still shows the type, author and version it claims.
  std::string problem = ReadLevelFile(file, octree);
  std::printf("file type \"%s\", author \"%s\", version \"%s\"\n", file.FileType.c_str(), file.Author.c_str(),
              file.Version.c_str());
  if (!problem.empty()) {
    std::fprintf(stderr, "%s is %s; the game rebuilds such a file from map.3ds\n", fileName.c_str(), problem.c_str());
    return 1;
  }

  // The single pass gives correct depths only when every parent comes before its children in
  // Nodes; the root keeps depth 0.
  std::vector<int> depth(octree.Nodes.size(), 0);
  int leaves = 0, fewest = INT32_MAX, most = 0;
  for (size_t i = 0; i < octree.Nodes.size(); ++i) {
    const TNode& n = *octree.Nodes[i];
    if (n.Parent) depth[i] = depth[static_cast<size_t>(n.Parent->NodeIndex)] + 1;
    // IsLeaf adds 1 for each leaf and 0 otherwise.
    leaves += n.IsLeaf;
    fewest = std::min(fewest, n.TriangleCount());
    most = std::max(most, n.TriangleCount());
  }
  std::printf("texture directory \"%s\", threshold %d\n", octree.TextureDir.c_str(), octree.MaxTriangles);
  std::printf("%zu nodes (%d leaves), depth %d, %d triangles, %d to %d per node\n", octree.Nodes.size(), leaves,
              octree.Depth(), octree.TotalTriangles(), fewest, most);
  std::printf("\nnode parent depth leaf children triangles  centre / half-size\n");
  for (size_t i = 0; i < octree.Nodes.size(); ++i) {
    const TNode& n = *octree.Nodes[i];
    std::printf("%4zu %6d %5d %4s %8d %9d  %s / %s\n", i, n.Parent ? n.Parent->NodeIndex : -1, depth[i],
                n.IsLeaf ? "yes" : "no", n.ChildCount(), n.TriangleCount(), Point(n.Centre).c_str(),
                Single(n.HalfSize).c_str());
  }
  std::printf("\n%zu materials\n", octree.Materials.size());
  for (size_t i = 0; i < octree.Materials.size(); ++i) {
    const TOctreeMaterial& m = octree.Materials[i];
    std::printf("%4zu texture \"%s\"%s%s%s", i, m.HasTexture ? m.TextureName.c_str() : "", m.HasTexture ? "" : " (none)",
                m.TwoSided ? " two-sided" : "", m.HasBump ? (" bump " + Single(m.BumpAmount)).c_str() : "");
    std::printf(" diffuse %s%s ambient %s%s specular %s%s\n", Colour(m.Diffuse).c_str(), m.HasDiffuse ? "" : " (default)",
                Colour(m.Ambient).c_str(), m.HasAmbient ? "" : " (default)", Colour(m.Specular).c_str(),
                m.HasSpecular ? "" : " (default)");
  }
  // Replaces the last four characters, so "maps/x/map.lvl" gives "maps/x/map.light"; the length
  // test below keeps names of four characters or fewer from being looked up.
  const std::string light = fileName.substr(0, fileName.size() - 4) + ".light";
  if (fileName.size() > 4 && FileExists(light)) {
    try {
      PrintLight(LoadLightmapFile(light));
    } catch (const ELightFileError& e) {
      std::fprintf(stderr, "%s; the game bakes it again\n", e.what());
      return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Prints the manual to standard output and returns 0, or 1 if fputs reports a write error.
  if (args.size() == 1 && args[0] == "--help") return std::fputs(HelpText(LvltoolManual()).c_str(), stdout) < 0;
  InstallLevelLoaders();
  try {
    if (args.size() == 2 && args[0] == "info") return Info(args[1]);
    if (args.size() >= 2 && args[0] == "build") {
      int32_t threshold = 500;
      // --threshold is accepted only as the third and fourth arguments; any other extra argument
      // is bad usage.
      if (args.size() == 4 && args[2] == "--threshold") {
        std::optional<int32_t> value = TryStrToInt(args[3]);
        if (!value || *value <= 0) return Usage();
        threshold = *value;
      } else if (args.size() != 2) {
        return Usage();
      }
      return Build(args[1], threshold);
    }
    if (args.size() >= 2 && args[0] == "light") {
      int32_t threads = 0;
      bool force = true;
      // Options may come in any order, and a repeated --threads keeps the last value; --threads
      // with no value after it falls through to Usage.
      for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--if-needed") {
          force = false;
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
          std::optional<int32_t> value = TryStrToInt(args[++i]);
          if (!value || *value <= 0 || *value > 256) return Usage();
          threads = *value;
        } else {
          return Usage();
        }
      }
      return Light(args[1], force, threads);
    }
  } catch (const std::exception& e) {
    // An exception from any command prints its message prefixed with "lvltool:" and gives exit
    // status 1.
    std::fprintf(stderr, "lvltool: %s\n", e.what());
    return 1;
  }
  // Reached for an unknown command or a wrong argument count.
  return Usage();
}
