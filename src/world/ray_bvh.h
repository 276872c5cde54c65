// A bounding volume hierarchy over a level's triangles for the light bake,
// which casts tens of millions of rays: nearest hits (with the triangle, for
// the bounce) and blocked-or-not tests. Triangles count from both sides.
// Read-only once built, so any number of threads may cast at once.
#pragma once
#include <cstdint>
#include <vector>

#include "world/geometry.h"

struct TRayHit {
  uint32_t Triangle = 0;  // index into the triangles the tree was built from
  float Distance = 0;     // along a unit direction
};

class TRayBvh {
 public:
  explicit TRayBvh(const std::vector<TTriangle>& triangles);

  // The nearest triangle along the ray in (0, limit]; false on a miss.
  bool Nearest(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const;
  // Whether any triangle lies along the ray in (0, limit].
  bool Blocked(const TVec3& origin, const TVec3& direction, float limit) const;

 private:
  struct TBox {
    float Min[3], Max[3];
  };
  struct TNodeBox {
    TBox Box;
    uint32_t First = 0;  // a leaf's first entry in order; an inner node's second child
    uint32_t Count = 0;  // triangles of a leaf; 0 for an inner node, whose first child follows it
  };
  struct TPrepared {
    TVec3 V0, E1, E2;
  };
  uint32_t Build(std::vector<uint32_t>& ids, uint32_t begin, uint32_t end, const std::vector<TBox>& boxes,
                 const std::vector<TVec3>& centres, int depth);
  template <bool AnyHit>
  bool Trace(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const;

  std::vector<TNodeBox> nodes;
  std::vector<TPrepared> prepared;  // in leaf order
  std::vector<uint32_t> order;      // leaf order -> triangle index
};
