// Reading a baked lightmap the way the draw does: the triangle a short ray
// meets, its lightmap coordinates at the hit by barycentrics, and the page
// filtered bilinearly. Brightness is the mean of red, green and blue in
// light units (1: a white surface drawn at its texture's colour).
#pragma once
#include "world/lightmap.h"
#include "world/octree.h"

#include <algorithm>
#include <cmath>

class TLightProbe {
 public:
  TLightProbe(const TOctree& octree, const TLightmap& lightmap) : octree(octree), lightmap(lightmap) {}

  // The light on the surface under p, looked at from p + normal * 0.2; NaN
  // when no triangle lies there.
  float At(const TVec3& p, const TVec3& normal) const {
    const TRay ray{VecAdd(p, VecScale(normal, 0.2)), VecScale(normal, -1)};
    float best = INFINITY;
    const TTriangle* hit = nullptr;
    size_t index = 0;
    for (const auto& node : octree.Nodes)
      for (size_t i = 0; i < node->Triangles.size(); ++i) {
        float t = 0;
        if (RayTriangle(node->Triangles[i], ray, t) && t > 0 && t < best &&
            VecDot(TriangleNormal(node->Triangles[i]), normal) > 0.5f) {
          best = t;
          hit = &node->Triangles[i];
          index = node->FirstTriangle + i;
        }
      }
    if (!hit || index >= lightmap.Triangles.size()) return NAN;
    const TVec3 q = VecAdd(ray.Origin, VecScale(ray.Direction, best));
    // Barycentric weights of q.
    const TVec3 a = hit->Vertices[0].Position, b = hit->Vertices[1].Position, c = hit->Vertices[2].Position;
    const TVec3 n = VecCross(VecSub(b, a), VecSub(c, a));
    const float area = VecDot(n, n);
    const float wa = VecDot(VecCross(VecSub(c, b), VecSub(q, b)), n) / area;
    const float wb = VecDot(VecCross(VecSub(a, c), VecSub(q, c)), n) / area;
    const float wc = 1 - wa - wb;
    const TTriangleLight& l = lightmap.Triangles[index];
    return Sample(l.Page, wa * l.U[0] + wb * l.U[1] + wc * l.U[2], wa * l.V[0] + wb * l.V[1] + wc * l.V[2]);
  }

 private:
  float Texel(const TLightmapPage& page, int x, int y) const {
    x = std::clamp(x, 0, page.Width - 1);
    y = std::clamp(y, 0, page.Height - 1);
    const uint8_t* p = &page.Rgb[(static_cast<size_t>(y) * page.Width + x) * 3];
    return (p[0] + p[1] + p[2]) / 3.0f / 255 * kLightScale;
  }
  float Sample(uint16_t pageIndex, float u, float v) const {
    const TLightmapPage& page = lightmap.Pages.at(pageIndex);
    const float x = u * page.Width - 0.5f, y = v * page.Height - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    return (Texel(page, x0, y0) * (1 - fx) + Texel(page, x0 + 1, y0) * fx) * (1 - fy) +
           (Texel(page, x0, y0 + 1) * (1 - fx) + Texel(page, x0 + 1, y0 + 1) * fx) * fy;
  }

  const TOctree& octree;
  const TLightmap& lightmap;
};
