// The light bake's ray tree: median splits on the longest axis of the
// centres, leaves of a few triangles, and a stack walk nearest child first.
#include "world/ray_bvh.h"

#include <algorithm>
#include <cmath>

namespace {
// The walk holds at most one deferred sibling per level plus the pair just pushed, so the depth
// cap bounds the stack.
constexpr uint32_t kLeafSize = 4;
constexpr int kMaxDepth = 48;
constexpr int kStackSize = kMaxDepth + 2;
}  // namespace

// Non-finite triangles are dropped and the tree is built over the rest. Triangles are then stored
// as V0 plus two edges in leaf order, so each leaf reads contiguous memory.
TRayBvh::TRayBvh(const std::vector<TTriangle>& triangles) {
  const auto count = static_cast<uint32_t>(triangles.size());
  std::vector<TBox> boxes(count);
  std::vector<TVec3> centres(count);
  std::vector<uint32_t> ids;
  ids.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    TBox& b = boxes[i];
    bool finite = true;
    for (int a = 0; a < 3; ++a) {
      // Each bound starts inverted, so the first vertex sets it.
      b.Min[a] = INFINITY;
      b.Max[a] = -INFINITY;
    }
    for (const TVertex& v : triangles[i].Vertices) {
      const float p[3] = {v.Position.x, v.Position.y, v.Position.z};
      for (int a = 0; a < 3; ++a) {
        // isfinite rejects both NaN and infinity.
        finite = finite && std::isfinite(p[a]);
        b.Min[a] = std::min(b.Min[a], p[a]);
        b.Max[a] = std::max(b.Max[a], p[a]);
      }
    }
    // A corner that is not a number cannot be hit; leaving it out keeps the boxes finite.
    if (!finite) continue;
    centres[i] = {(b.Min[0] + b.Max[0]) / 2, (b.Min[1] + b.Max[1]) / 2, (b.Min[2] + b.Max[2]) / 2};
    ids.push_back(i);
  }
  // Build reaches nodes only by index, so growing past this reserve would still be harmless.
  nodes.reserve(2 * ids.size() / kLeafSize + 2);
  // With no triangles, the root is an empty leaf with an inverted box; Trace returns before
  // reading it because prepared is empty.
  Build(ids, 0, static_cast<uint32_t>(ids.size()), boxes, centres, 0);
  // Build has permuted ids into leaf order, so order maps a leaf entry back to its triangle.
  order = ids;
  prepared.reserve(order.size());
  for (uint32_t id : order) {
    const TTriangle& t = triangles[id];
    prepared.push_back({t.Vertices[0].Position, VecSub(t.Vertices[1].Position, t.Vertices[0].Position),
                        VecSub(t.Vertices[2].Position, t.Vertices[0].Position)});
  }
}

// Nodes are appended depth-first, so an inner node's first child always sits right after it, and
// only the second child's index needs storing.
uint32_t TRayBvh::Build(std::vector<uint32_t>& ids, uint32_t begin, uint32_t end, const std::vector<TBox>& boxes,
                        const std::vector<TVec3>& centres, int depth) {
  const auto index = static_cast<uint32_t>(nodes.size());
  nodes.emplace_back();
  TBox box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  float cmin[3] = {INFINITY, INFINITY, INFINITY}, cmax[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (uint32_t i = begin; i < end; ++i) {
    const TBox& b = boxes[ids[i]];
    const float c[3] = {centres[ids[i]].x, centres[ids[i]].y, centres[ids[i]].z};
    for (int a = 0; a < 3; ++a) {
      box.Min[a] = std::min(box.Min[a], b.Min[a]);
      box.Max[a] = std::max(box.Max[a], b.Max[a]);
      cmin[a] = std::min(cmin[a], c[a]);
      cmax[a] = std::max(cmax[a], c[a]);
    }
  }
  nodes[index].Box = box;
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (cmax[a] - cmin[a] > cmax[axis] - cmin[axis]) axis = a;
  // A leaf is made at 4 or fewer triangles, at the depth cap, or when all centres coincide on the
  // longest axis, where no split separates them.
  if (end - begin <= kLeafSize || depth >= kMaxDepth || !(cmax[axis] > cmin[axis])) {
    nodes[index].First = begin;
    nodes[index].Count = end - begin;
    return index;
  }
  // Splitting at the middle position, not at a value, always halves the range even when many keys
  // are equal. For example, 10 ids split 5 and 5.
  const uint32_t middle = begin + (end - begin) / 2;
  auto key = [&](uint32_t id) {
    const TVec3& c = centres[id];
    return axis == 0 ? c.x : axis == 1 ? c.y : c.z;
  };
  std::nth_element(ids.begin() + begin, ids.begin() + middle, ids.begin() + end,
                   [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  // The first child's index is index + 1, so its return value is not kept.
  Build(ids, begin, middle, boxes, centres, depth + 1);
  const uint32_t second = Build(ids, middle, end, boxes, centres, depth + 1);
  nodes[index].First = second;
  nodes[index].Count = 0;
  return index;
}

namespace {
// Inline here: the walk is the bake's inner loop.
inline float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline TVec3 Cross(const TVec3& a, const TVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline TVec3 Sub(const TVec3& a, const TVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The entry distance of the ray into the box, or a value above limit when it misses.
inline float BoxEntry(const float mn[3], const float mx[3], const float o[3], const float inv[3], float limit) {
  float near = 0, far = limit;
  for (int a = 0; a < 3; ++a) {
    // For example, origin x 0 with direction x 2 gives inv 0.5; a slab [4, 6] gives t0 2 and t1 3.
    float t0 = (mn[a] - o[a]) * inv[a], t1 = (mx[a] - o[a]) * inv[a];
    if (t0 > t1) std::swap(t0, t1);
    // NaN (0 * inf on a slab's face) must not narrow the interval.
    if (t0 > near) near = t0;
    if (t1 < far) far = t1;
    // INFINITY exceeds any finite limit, so callers test the result with `> best`.
    if (near > far) return INFINITY;
  }
  return near;
}
}  // namespace

template <bool AnyHit>
bool TRayBvh::Trace(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const {
  if (nodes.empty() || prepared.empty()) return false;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  float inv[3];
  // A zero component gives an inverse of ±infinity, which the slab test absorbs.
  for (int a = 0; a < 3; ++a) inv[a] = 1.0f / d[a];
  float best = limit;
  bool found = false;
  uint32_t stack[kStackSize];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const TNodeBox& n = nodes[stack[--top]];
    // best may have shrunk since this node was pushed, so it is tested again.
    if (BoxEntry(n.Box.Min, n.Box.Max, o, inv, best) > best) continue;
    if (n.Count == 0) {
      const uint32_t first = static_cast<uint32_t>(&n - nodes.data()) + 1, second = n.First;
      const float e1 = BoxEntry(nodes[first].Box.Min, nodes[first].Box.Max, o, inv, best);
      const float e2 = BoxEntry(nodes[second].Box.Min, nodes[second].Box.Max, o, inv, best);
      // The nearer child is walked first, so it goes on the stack last.
      if (e1 <= e2) {
        if (e2 <= best) stack[top++] = second;
        if (e1 <= best) stack[top++] = first;
      } else {
        if (e1 <= best) stack[top++] = first;
        if (e2 <= best) stack[top++] = second;
      }
      continue;
    }
    for (uint32_t i = n.First; i < n.First + n.Count; ++i) {
      const TPrepared& t = prepared[i];
      const TVec3 p = Cross(direction, t.E2);
      const float det = Dot(t.E1, p);
      // The sign of det is not checked, so triangles count from both sides; a near-zero det means
      // the ray runs parallel to the plane.
      if (std::fabs(det) < 1e-12f) continue;
      const float invDet = 1.0f / det;
      const TVec3 s = Sub(origin, t.V0);
      const float u = Dot(s, p) * invDet;
      if (u < 0 || u > 1) continue;
      const TVec3 q = Cross(s, t.E1);
      const float v = Dot(direction, q) * invDet;
      if (v < 0 || u + v > 1) continue;
      const float dist = Dot(t.E2, q) * invDet;
      // The negated test also rejects NaN. Zero is excluded, so a surface at the origin does not
      // count, matching (0, limit].
      if (!(dist > 0) || dist > best) continue;
      // An occlusion query needs no nearest hit, so it returns at the first one in range.
      if (AnyHit) return true;
      best = dist;
      hit.Triangle = order[i];
      hit.Distance = dist;
      found = true;
    }
  }
  return found;
}

bool TRayBvh::Nearest(const TVec3& origin, const TVec3& direction, float limit, TRayHit& hit) const {
  return Trace<false>(origin, direction, limit, hit);
}

bool TRayBvh::Blocked(const TVec3& origin, const TVec3& direction, float limit) const {
  TRayHit unused;
  return Trace<true>(origin, direction, limit, unused);
}
