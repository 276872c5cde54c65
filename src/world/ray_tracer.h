// Casting the light bake's rays, tens of millions a map: the nearest
// triangle along a ray (with its index, for the bounce) and whether any
// blocks it. Two tracers answer alike: a ray-tracing library loaded at run
// time (libembree3.so.3, several times faster per ray; ray_library.cpp) and,
// where that is missing, a tree of our own (ray_bvh.cpp). Triangles count
// from both sides. Read-only once built, so any number of threads may cast.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/geometry.h"

struct TRayHit {
  uint32_t Triangle = 0;  // index into the triangles the tracer was built from
  float Distance = 0;     // along a unit direction
};

class TRayTracer {
 public:
  virtual ~TRayTracer() = default;
  // The nearest triangle along the ray in (0, limit]; false on a miss.
  virtual bool Nearest(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const = 0;
  // Whether any triangle lies along the ray in (0, limit].
  virtual bool Blocked(const TVec3& origin, const TVec3& direction, float limit) const = 0;
};

enum class TRayTracerKind {
  Best,     // the library when it loads, else our own tree
  OwnTree,  // our own tree whatever is installed
};

// A tracer over the triangles; a triangle with a corner that is not a finite
// number is never hit.
std::unique_ptr<TRayTracer> MakeRayTracer(const std::vector<TTriangle>& triangles,
                                          TRayTracerKind kind = TRayTracerKind::Best);
// The library's tracer, or null (and the reason) when it cannot be loaded.
std::unique_ptr<TRayTracer> MakeLibraryTracer(const std::vector<TTriangle>& triangles, std::string& why);
