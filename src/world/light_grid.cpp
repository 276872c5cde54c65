// Sampling the light grid: a trilinear blend of the cells around a point,
// leaving out cells whose centre lies inside a wall or a container, so a
// character beside one is not darkened by its inside.
#include "world/lightmap.h"

#include <algorithm>
#include <cmath>

TLightSample TLightGrid::Sample(const TVec3& p) const {
  TLightSample out;
  if (Cells.empty() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return out;
  const float f[3] = {(p.x - Origin.x) / Cell, (p.y - Origin.y) / Cell, (p.z - Origin.z) / Cell};
  const int n[3] = {Nx, Ny, Nz};
  int base[3];
  float frac[3];
  for (int a = 0; a < 3; ++a) {
    const float c = std::clamp(f[a], 0.0f, static_cast<float>(n[a] - 1));
    base[a] = std::min(static_cast<int>(c), std::max(n[a] - 2, 0));
    frac[a] = n[a] > 1 ? c - static_cast<float>(base[a]) : 0;
  }
  float weightSum = 0, dir[3] = {0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    const int d[3] = {corner & 1, (corner >> 1) & 1, (corner >> 2) & 1};
    float w = 1;
    int at[3];
    for (int a = 0; a < 3; ++a) {
      w *= d[a] ? frac[a] : 1 - frac[a];
      at[a] = std::min(base[a] + d[a], n[a] - 1);
    }
    if (w <= 0) continue;
    const TLightGridCell& cell = Cells[(static_cast<size_t>(at[1]) * Nz + at[2]) * Nx + at[0]];
    if (cell.Solid) continue;
    weightSum += w;
    const float directed = (cell.Directed[0] + cell.Directed[1] + cell.Directed[2]) * w;
    for (int k = 0; k < 3; ++k) {
      out.Ambient[k] += w * cell.Ambient[k];
      out.Directed[k] += w * cell.Directed[k];
      dir[k] += directed * cell.Direction[k];
    }
  }
  if (weightSum <= 0) return out;
  for (int k = 0; k < 3; ++k) {
    out.Ambient[k] *= kLightScale / (255 * weightSum);
    out.Directed[k] *= kLightScale / (255 * weightSum);
  }
  const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (length > 0) out.Direction = {dir[0] / length, dir[1] / length, dir[2] / length};
  return out;
}
