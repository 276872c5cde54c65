// The light bake: from a level's triangles and its light sections to a
// lightmap (pages, per-triangle coordinates, light grid). Direct light from
// the sun (soft edges from a cone of rays over the sun's disc) and lamps,
// shadowed by the level's own triangles; light from the open sky by how
// much of it a point sees; and one bounce, the direct light of the surfaces
// a point sees, times their albedo. Rays go through ray_tracer.h. Every texel and grid cell casts the same set of directions
// in its own frame, so neighbours differ only by what they see: no noise.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/light_settings.h"
#include "world/lightmap.h"
#include "world/ray_tracer.h"

class TOctree;

// Raised whenever the bake's output changes for the same inputs, so light
// files of an older bake are outdated.
inline constexpr uint32_t kBakeVersion = 1;

struct TBakeOptions {
  int Threads = 0;  // 0: one per core
  TRayTracerKind Tracer = TRayTracerKind::Best;
  // Called on the calling thread about ten times a second with the share done (0..1).
  std::function<void(float done)> Progress;
};

// The level's triangles in the order the lightmap lists them: the octree's
// nodes in order, each node's triangles in stored order.
std::vector<TTriangle> TrianglesInNodeOrder(const TOctree& octree);

// Hash of everything the bake reads: triangles, materials' colours, the
// settings, kBakeVersion.
uint64_t LightInputsHash(const TOctree& octree, const TLightSettings& settings);

// Bakes the level. A texel size that would take more than
// TLightmap::kMaxTextureBytes is raised until the pages fit, with a log line
// naming the map and the key.
TLightmap BakeLightmap(const TOctree& octree, const TLightSettings& settings, const std::string& mapName,
                       const TBakeOptions& options = {});
