// The light bake: each shipped map's bake on one core and on two, the stress
// map's (204,800 triangles, far beyond five times any shipped map) with a
// plain sun and sky at a metre a texel, and what the bake's rays cost: the
// same rays through the depot by the bake's own tree, by the level's octree
// and by the ray-tracing library the bake loads where it is installed.
#include "bench_support.h"
#include "core/binary_file.h"
#include "core/ini_file.h"
#include "world/lightmap_bake.h"
#include "world/ray_bvh.h"
#include "world/ray_tracer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const char* const kMaps[] = {"arena", "compound", "depot", "tower"};

struct TMapInputs {
  TOctree Octree;
  TLightSettings Settings;
};

void Load(const std::string& data, const std::string& map, TMapInputs& out) {
  TBinaryFile file(data + "maps/" + map + "/map.lvl", false);
  const std::string problem = ReadLevelFile(file, out.Octree);
  if (!problem.empty()) std::fprintf(stderr, "%s: map.lvl is %s\n", map.c_str(), problem.c_str());
  out.Settings = ReadLightSettings(TIniFile(data + "maps/" + map + "/config.ini"), map);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct TRays {
  std::vector<TVec3> Origins, Directions;
};

// Rays from points over the level's floor area in every direction, as the
// bake casts them: most end on a surface within a few metres or in the sky.
TRays MakeRays(const TOctree& octree, size_t count) {
  TBounds b;
  for (const auto& node : octree.Nodes) b.Add(node->SubtreeBounds);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  TRays rays;
  for (size_t i = 0; i < count; ++i) {
    rays.Origins.push_back({b.Min.x + unit(random) * (b.Max.x - b.Min.x), 0.05f + unit(random) * 3,
                            b.Min.z + unit(random) * (b.Max.z - b.Min.z)});
    const float y = 2 * unit(random) - 1, a = 6.2831853f * unit(random), r = std::sqrt(1 - y * y);
    rays.Directions.push_back({r * std::cos(a), y, r * std::sin(a)});
  }
  return rays;
}

template <typename Cast>
void RaysPerSecond(const char* name, const TRays& rays, Cast cast) {
  size_t hits = 0;
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < rays.Origins.size(); ++i) hits += cast(rays.Origins[i], rays.Directions[i]);
  const double seconds = Seconds(start);
  std::printf("  %-34s %6.2f million rays a second (%zu of %zu blocked)\n", name,
              static_cast<double>(rays.Origins.size()) / seconds / 1e6, hits, rays.Origins.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = StartShippedBenchmark(&argc, argv, "depot");
  if (data.empty()) return 1;
  std::printf("bake time per map (one core, two cores):\n");
  for (const char* map : kMaps) {
    TMapInputs inputs;
    Load(data, map, inputs);
    double seconds[2] = {0, 0};
    TLightmap lightmap;
    for (int threads : {1, 2}) {
      TBakeOptions options;
      options.Threads = threads;
      const auto start = std::chrono::steady_clock::now();
      lightmap = BakeLightmap(inputs.Octree, inputs.Settings, map, options);
      seconds[threads - 1] = Seconds(start);
    }
    std::printf("  %-9s %6d triangles  %6.2f s  %6.2f s  (x%.2f)  %.1f MB of lightmaps at %g m\n", map,
                inputs.Octree.TotalTriangles(), seconds[0], seconds[1], seconds[0] / seconds[1],
                lightmap.TextureBytes() / 1048576.0, lightmap.TexelSize);
  }
  {
    TMapInputs stress;
    Load(data, "stress", stress);
    stress.Settings.Present = true;
    stress.Settings.Sun.On = true;
    stress.Settings.Sun.Direction = VecNormalize({0.3f, -1, 0.2f});
    stress.Settings.Sky = {0.6f, 0.65f, 0.75f};
    stress.Settings.TexelSize = 1;
    const auto start = std::chrono::steady_clock::now();
    const TLightmap lightmap = BakeLightmap(stress.Octree, stress.Settings, "stress");
    std::printf("  %-9s %6d triangles            %6.2f s  %.1f MB of lightmaps at %g m (a sun and sky of its own)\n",
                "stress", stress.Octree.TotalTriangles(), Seconds(start), lightmap.TextureBytes() / 1048576.0,
                lightmap.TexelSize);
  }

  TMapInputs depot;
  Load(data, "depot", depot);
  const TRays rays = MakeRays(depot.Octree, 400000);
  constexpr float kLimit = 100;
  std::printf("rays through the depot (%d triangles), one core:\n", depot.Octree.TotalTriangles());
  const TRayBvh bvh(TrianglesInNodeOrder(depot.Octree));  // the tree the bake falls back on
  RaysPerSecond("the bake's tree, blocked", rays,
                [&](const TVec3& o, const TVec3& d) { return bvh.Blocked(o, d, kLimit); });
  RaysPerSecond("the bake's tree, nearest", rays, [&](const TVec3& o, const TVec3& d) {
    TRayHit hit;
    return bvh.Nearest(o, d, kLimit, hit);
  });
  RaysPerSecond("the level's octree, blocked", rays,
                [&](const TVec3& o, const TVec3& d) { return depot.Octree.SegmentBlocked({o, d}, kLimit); });
  RaysPerSecond("the level's octree, nearest", rays,
                [&](const TVec3& o, const TVec3& d) { return depot.Octree.FirstHit({o, d}, kLimit) < kLimit; });
  std::string why;
  if (const auto library = MakeLibraryTracer(TrianglesInNodeOrder(depot.Octree), why)) {
    RaysPerSecond("the ray-tracing library, blocked", rays,
                  [&](const TVec3& o, const TVec3& d) { return library->Blocked(o, d, kLimit); });
    RaysPerSecond("the ray-tracing library, nearest", rays, [&](const TVec3& o, const TVec3& d) {
      TRayHit hit;
      return library->Nearest(o, d, kLimit, hit);
    });
  } else {
    std::printf("  (no ray-tracing library: %s)\n", why.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
