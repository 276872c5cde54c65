// Charts and their packing (lightmap_charts.h).
#include "world/lightmap_charts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace {

// Disjoint sets over triangle indices. Find makes each node it passes point at its grandparent, so
// later finds take fewer steps. Join puts a's root under b's root without ranks, so which index
// ends up as a set's root depends on the order of the joins.
struct TUnion {
  std::vector<uint32_t> parent;
  explicit TUnion(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0u); }
  uint32_t Find(uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void Join(uint32_t a, uint32_t b) { parent[Find(a)] = Find(b); }
};

// False when any corner has a NaN or infinite coordinate. Such a triangle gets a zero normal, so
// it is never grouped and ends up alone in its chart.
bool Finite(const TTriangle& t) {
  for (const TVertex& v : t.Vertices)
    if (!std::isfinite(v.Position.x) || !std::isfinite(v.Position.y) || !std::isfinite(v.Position.z)) return false;
  return true;
}

// The face normal from the corners (stored normals are not trusted), or zero.
TVec3 FaceNormal(const TTriangle& t) {
  const TVec3 n = VecCross(VecSub(t.Vertices[1].Position, t.Vertices[0].Position),
                           VecSub(t.Vertices[2].Position, t.Vertices[0].Position));
  const float length = VecLength(n);
  // A near-zero cross product (collinear or coincident corners) or an overflowing one gives the
  // zero normal that marks a triangle as degenerate.
  return length > 1e-9f && std::isfinite(length) ? VecScale(n, 1.0 / length) : TVec3{};
}

using TPointKey = std::tuple<int64_t, int64_t, int64_t>;
// Example: x = 1.2344 and x = 1.2341 both give 1234.
TPointKey Key(const TVec3& p) {
  // Millimetres: corners the scene writer rounded differently still meet.
  return {std::llround(p.x * 1000.0), std::llround(p.y * 1000.0), std::llround(p.z * 1000.0)};
}

// Joins triangles that share an edge and lie in one plane.
std::vector<std::vector<uint32_t>> GroupTriangles(const std::vector<TTriangle>& triangles,
                                                  const std::vector<TVec3>& normals) {
  TUnion sets(triangles.size());
  // Key: the edge's two corner keys, sorted at 96 so that a→b and b→a match. Value: the first
  // triangle seen with that edge, so any later triangle on the same edge is compared only with
  // that one.
  std::map<std::pair<TPointKey, TPointKey>, uint32_t> edges;
  for (uint32_t i = 0; i < triangles.size(); ++i) {
    // A degenerate triangle adds no edges and stays a set of its own.
    if (VecLength(normals[i]) == 0) continue;
    for (int e = 0; e < 3; ++e) {
      TPointKey a = Key(triangles[i].Vertices[e].Position), b = Key(triangles[i].Vertices[(e + 1) % 3].Position);
      if (b < a) std::swap(a, b);
      auto [it, added] = edges.try_emplace({a, b}, i);
      if (added) continue;
      const uint32_t other = it->second;
      const float dOther = VecDot(normals[other], triangles[other].Vertices[0].Position);
      const float dThis = VecDot(normals[other], triangles[i].Vertices[0].Position);
      // Coplanar test: the normals lie within about 1.8 degrees of each other, and this triangle's
      // first corner lies within 2 mm of the other's plane. Example: the two halves of a flat wall
      // have a dot of 1 and an offset of 0, so they join; a fold with a dot of 0.99 does not.
      if (VecDot(normals[i], normals[other]) > 0.9995f && std::fabs(dOther - dThis) < 0.002f) sets.Join(i, other);
    }
  }
  // An ordered map gives charts in ascending root order, each chart's triangles in ascending
  // index, so the same triangles always give the same charts.
  std::map<uint32_t, std::vector<uint32_t>> groups;
  for (uint32_t i = 0; i < triangles.size(); ++i) groups[sets.Find(i)].push_back(i);
  std::vector<std::vector<uint32_t>> out;
  out.reserve(groups.size());
  for (auto& [root, members] : groups) out.push_back(std::move(members));
  return out;
}

TLightChart MakeChart(const std::vector<TTriangle>& triangles, const std::vector<TVec3>& normals,
                      std::vector<uint32_t> members, float texelSize) {
  TLightChart c;
  c.Triangles = std::move(members);
  const TTriangle& first = triangles[c.Triangles[0]];
  const TVec3 n = normals[c.Triangles[0]];
  float minS = 0, maxS = 0, minT = 0, maxT = 0;
  // For a degenerate chart the bounds stay 0, so it becomes 0 + 1 + 4 = 5 texels square.
  c.Normal = {};  // stays zero for a chart of a degenerate triangle
  if (VecLength(n) > 0 && Finite(first)) {
    c.Normal = n;
    // The helper axis is never close to parallel with n, so the cross product stays far from zero;
    // floors (n.y near ±1) use x.
    const TVec3 helper = std::fabs(n.y) < 0.9f ? TVec3{0, 1, 0} : TVec3{1, 0, 0};
    c.Tangent = VecNormalize(VecCross(helper, n));
    c.Bitangent = VecCross(n, c.Tangent);
    c.D = VecDot(n, first.Vertices[0].Position);
    minS = minT = INFINITY;
    maxS = maxT = -INFINITY;
    for (uint32_t i : c.Triangles)
      for (const TVertex& v : triangles[i].Vertices) {
        const float s = VecDot(v.Position, c.Tangent), t = VecDot(v.Position, c.Bitangent);
        minS = std::min(minS, s);
        maxS = std::max(maxS, s);
        minT = std::min(minT, t);
        maxT = std::max(maxT, t);
      }
  }
  // An oversized chart takes larger texels rather than a page of its own.
  constexpr float kMostInside = kLightPageSize - 2 * kChartPadding - 2;
  const float extent = std::max(maxS - minS, maxT - minT);
  c.Texel = std::max(texelSize, extent / kMostInside);
  // The minimum corner lands at texel coordinate 2.5, the centre of the first texel inside the
  // padding.
  c.OriginS = minS - (kChartPadding + 0.5f) * c.Texel;
  c.OriginT = minT - (kChartPadding + 0.5f) * c.Texel;
  // Corners sit on texel centres, so the span needs ceil(extent/Texel) + 1 texels, plus padding on
  // both sides. Example: 1 m at 0.25 m gives 4 + 1 + 4 = 9.
  c.Width = static_cast<uint16_t>(std::ceil((maxS - minS) / c.Texel) + 1 + 2 * kChartPadding);
  c.Height = static_cast<uint16_t>(std::ceil((maxT - minT) / c.Texel) + 1 + 2 * kChartPadding);
  return c;
}

// Shelves on pages of `size`; false when more than maxPages are needed.
bool Pack(std::vector<TLightChart>& charts, const std::vector<size_t>& tallestFirst, uint16_t size, size_t maxPages,
          std::vector<TLightmapPage>& pages) {
  // x runs along the current shelf, y is the shelf's top, and shelf is its height. Because charts
  // arrive tallest first, the first chart on a shelf sets that height.
  pages.clear();
  uint16_t page = 0, x = 0, y = 0, shelf = 0;
  for (size_t i : tallestFirst) {
    TLightChart& c = charts[i];
    if (c.Width > size || c.Height > size) return false;
    if (x + c.Width > size) {
      x = 0;
      y = static_cast<uint16_t>(y + shelf);
      shelf = 0;
    }
    if (y + c.Height > size) {
      // With maxPages 1 this fails the first time a page overflows.
      if (++page >= maxPages) return false;
      x = y = shelf = 0;
    }
    c.Page = page;
    c.X = x;
    c.Y = y;
    x = static_cast<uint16_t>(x + c.Width);
    shelf = std::max(shelf, c.Height);
  }
  // With no charts this is 0, and the single page shrinks to 16 rows.
  const uint16_t usedLast = static_cast<uint16_t>(y + shelf);
  for (uint16_t p = 0; p <= page; ++p) {
    uint16_t height = size;
    // The last page only as tall as its shelves need.
    if (p == page)
      while (height / 2 >= usedLast && height > 16) height /= 2;
    pages.push_back({size, height, {}});
  }
  return true;
}

}  // namespace

bool LayOutCharts(const std::vector<TTriangle>& triangles, float texelSize, uint64_t maxBytes, TChartLayout& layout) {
  layout = {};
  std::vector<TVec3> normals(triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) normals[i] = Finite(triangles[i]) ? FaceNormal(triangles[i]) : TVec3{};
  for (std::vector<uint32_t>& group : GroupTriangles(triangles, normals))
    layout.Charts.push_back(MakeChart(triangles, normals, std::move(group), texelSize));

  std::vector<size_t> order(layout.Charts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // A stable sort keeps the grouping order among charts of equal height, so the layout does not
  // vary from run to run.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return layout.Charts[a].Height > layout.Charts[b].Height;
  });
  const size_t maxPages = std::min<uint64_t>(TLightmap::kMaxPages, maxBytes / (4ull * kLightPageSize * kLightPageSize) + 1);
  bool packed = false;
  // The smallest single page that holds everything, else full pages.
  for (uint16_t size = 128; size <= kLightPageSize && !packed; size = static_cast<uint16_t>(size * 2))
    packed = Pack(layout.Charts, order, size, size == kLightPageSize ? maxPages : 1, layout.Pages);
  if (!packed) return false;
  uint64_t bytes = 0;
  for (const TLightmapPage& p : layout.Pages) bytes += 4ull * p.Width * p.Height;
  if (bytes > maxBytes) return false;

  // Indexed like the input. Each triangle is in exactly one group, so each entry is written
  // exactly once.
  layout.Triangles.resize(triangles.size());
  for (const TLightChart& c : layout.Charts) {
    const TLightmapPage& page = layout.Pages[c.Page];
    for (uint32_t i : c.Triangles) {
      TTriangleLight& t = layout.Triangles[i];
      t.Page = c.Page;
      for (int k = 0; k < 3; ++k) {
        const TVec3& p = triangles[i].Vertices[k].Position;
        float s = (VecDot(p, c.Tangent) - c.OriginS) / c.Texel, u = (VecDot(p, c.Bitangent) - c.OriginT) / c.Texel;
        // A degenerate or broken triangle points at its chart's middle.
        if (!std::isfinite(s) || !std::isfinite(u) || VecLength(c.Normal) == 0) s = c.Width / 2.0f, u = c.Height / 2.0f;
        // Example: a chart at X = 100 on a 256-wide page with s = 2.5 gives u = 102.5 / 256 ≈
        // 0.400. The clamp keeps coordinates in the [0, 1] range the file reader accepts.
        t.U[k] = std::clamp((c.X + s) / page.Width, 0.0f, 1.0f);
        t.V[k] = std::clamp((c.Y + u) / page.Height, 0.0f, 1.0f);
      }
    }
  }
  return true;
}
