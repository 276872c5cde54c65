// The light bake's own ray tracer (ray_tracer.h): a bounding volume
// hierarchy over the level's triangles, for machines without the library.
#pragma once
#include <cstdint>
#include <vector>

#include "world/ray_tracer.h"

class TRayBvh final : public TRayTracer {
 public:
  explicit TRayBvh(const std::vector<TTriangle>& triangles);

  bool Nearest(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const override;
  bool Blocked(const TVec3& origin, const TVec3& direction, float limit) const override;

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
