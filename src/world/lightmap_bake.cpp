// The light bake (lightmap_bake.h): texels sampled on their charts, light
// gathered with the ray tree on every core, borders filled, the grid.
#include "world/lightmap_bake.h"

#include "core/logger.h"
#include "world/lightmap_charts.h"
#include "world/octree.h"
#include "world/ray_tracer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

namespace {

// Light summed in floats with no upper bound; only ToByte clamps it. One Add scales a settings
// colour and the other adds another sum, scaled by 1 unless a weight is given.
struct TRgb {
  float r = 0, g = 0, b = 0;
  void Add(const TLightColour& c, float k) {
    r += c.r * k;
    g += c.g * k;
    b += c.b * k;
  }
  void Add(const TRgb& c, float k = 1) {
    r += c.r * k;
    g += c.g * k;
    b += c.b * k;
  }
};

// Starting rays slightly above the surface keeps them from hitting the triangle they start on.
constexpr float kSurfaceLift = 0.02f;  // rays start this far off their surface
constexpr float kFar = 4000;
// Ray counts per sample: 40 gather rays per texel, 48 rays over the sphere per grid cell, and up
// to 12 rays for a soft sun.
constexpr int kHemisphereRays = 40;
constexpr int kSphereRays = 48;
constexpr int kSunRays = 12;
// Base reflectance of a surface a gathered ray meets, before the material's mean diffuse scales it
// (Albedos).
constexpr float kDefaultAlbedo = 0.45f;
// What a surface a ray meets receives from the sky, as a share of the sky:
// its own view of the sky is not traced, half is typical.
constexpr float kSkyAtBounce = 0.5f;
// A chart's rows are baked in bands of about this many texels, so the cores
// share even one large floor.
constexpr int kJobTexels = 4096;
// Largest grid before its cells grow; a cell is at least a metre.
constexpr size_t kGridCells = 200000;

// Reverses the 32 bits of the index and scales the result by 2^-32 into [0, 1). For example, 1
// gives 0.5, 2 gives 0.25 and 3 gives 0.75, so successive indices spread their angles evenly.
float RadicalInverse(uint32_t bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

// Cosine-weighted directions around +z.
std::vector<TVec3> Hemisphere(int count) {
  std::vector<TVec3> out;
  for (int i = 0; i < count; ++i) {
    // u steps evenly through (0, 1) and the angle comes from the bit-reversed index. Taking r =
    // sqrt(u) spreads the points evenly over the unit disc, and lifting them onto the hemisphere
    // makes directions near +z more likely, in proportion to the cosine.
    const float u = (i + 0.5f) / count, phi = 2 * std::numbers::pi_v<float> * RadicalInverse(static_cast<uint32_t>(i));
    const float r = std::sqrt(u);
    out.push_back({r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0f, 1 - u))});
  }
  return out;
}

// Even directions over the whole sphere.
std::vector<TVec3> Sphere(int count) {
  std::vector<TVec3> out;
  const float golden = std::numbers::pi_v<float> * (3 - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    // y steps evenly from just below 1 to just above -1 (about ±0.979 for 48 rays) while the angle
    // turns by the golden angle. Equal steps in y cover equal areas of the sphere.
    const float y = 1 - 2 * (i + 0.5f) / count, r = std::sqrt(std::max(0.0f, 1 - y * y));
    out.push_back({r * std::cos(golden * i), y, r * std::sin(golden * i)});
  }
  return out;
}

// Builds tangent t and bitangent b perpendicular to unit n. The helper axis switches when n is
// near ±y so the cross product never nears zero. For example, n = (0,1,0) gives t = (0,0,1) and b
// = (1,0,0).
void Frame(const TVec3& n, TVec3& t, TVec3& b) {
  const TVec3 helper = std::fabs(n.y) < 0.9f ? TVec3{0, 1, 0} : TVec3{1, 0, 0};
  t = VecNormalize(VecCross(helper, n));
  b = VecCross(n, t);
}

TVec3 Along(const TVec3& p, const TVec3& d, float k) { return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k}; }

// The closest point of triangle abc to p, in the plane's 2D coordinates.
void ClosestOnTriangle(const float p[2], const float a[2], const float b[2], const float c[2], float out[2]) {
  auto cross = [](const float o[2], const float x[2], const float y[2]) {
    return (x[0] - o[0]) * (y[1] - o[1]) - (x[1] - o[1]) * (y[0] - o[0]);
  };
  // The signed sub-areas against each edge share the sign of the whole area only when p is inside,
  // whatever the winding. A degenerate triangle (area 0) goes straight to the edge search.
  const float area = cross(a, b, c);
  const float w0 = cross(b, c, p), w1 = cross(c, a, p), w2 = cross(a, b, p);
  if (area != 0 && (area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0))) {
    out[0] = p[0];
    out[1] = p[1];
    return;
  }
  float best = INFINITY;
  const float* corners[3] = {a, b, c};
  // Outside the triangle, the closest point is the nearest projection clamped onto any of the
  // three edges. For a = (0,0), b = (1,0), c = (0,1) and p = (1,1), edge bc gives k = 0.5 and the
  // point (0.5, 0.5).
  for (int e = 0; e < 3; ++e) {
    const float* s = corners[e];
    const float* t = corners[(e + 1) % 3];
    const float dx = t[0] - s[0], dy = t[1] - s[1], length2 = dx * dx + dy * dy;
    float k = length2 > 0 ? ((p[0] - s[0]) * dx + (p[1] - s[1]) * dy) / length2 : 0;
    k = std::clamp(k, 0.0f, 1.0f);
    const float x = s[0] + k * dx, y = s[1] + k * dy, d = (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]);
    if (d < best) {
      best = d;
      out[0] = x;
      out[1] = y;
    }
  }
}

// Stores half the light, so 1.0 (plain white) becomes 128 and anything at 2.0 or above becomes
// 255. NaN or infinite light becomes 0 instead of going into the float-to-byte cast.
uint8_t ToByte(float light) {
  const float v = light / kLightScale * 255 + 0.5f;
  return static_cast<uint8_t>(std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0);
}

// Holds references to the triangles, albedos and settings, so these must outlive it. After
// construction it is used only through const methods, shared by every worker thread.
class TBaker {
 public:
  TBaker(const std::vector<TTriangle>& triangles, const std::vector<float>& albedo, const TLightSettings& s,
         TRayTracerKind kind)
      : triangles(triangles), albedo(albedo), s(s), tracer(MakeRayTracer(triangles, kind)), hemisphere(Hemisphere(kHemisphereRays)),
        sphere(Sphere(kSphereRays)) {
    // One face normal per triangle, taken from the cross product of its edges; the hit tests read
    // them by triangle index.
    normals.reserve(triangles.size());
    for (const TTriangle& t : triangles)
      normals.push_back(VecNormalize(VecCross(VecSub(t.Vertices[1].Position, t.Vertices[0].Position),
                                              VecSub(t.Vertices[2].Position, t.Vertices[0].Position))));
    if (!s.Sun.On) return;
    const TVec3 toSun = VecScale(s.Sun.Direction, -1);
    TVec3 t, b;
    Frame(toSun, t, b);
    // The angular diameter is halved, as the 360 in the divisor shows, to give the disc's radius
    // at unit distance. For example, 1 degree gives tan(0.5°) ≈ 0.0087. An angle of 0 gives one
    // ray aimed straight at the sun.
    const float radius = std::tan(s.Sun.AngleDegrees * std::numbers::pi_v<float> / 360);
    const int rays = radius > 0 ? kSunRays : 1;
    const float golden = std::numbers::pi_v<float> * (3 - std::sqrt(5.0f));
    for (int i = 0; i < rays; ++i) {
      // The radius grows as sqrt of the index, so the rays cover the sun's disc evenly in area;
      // the golden angle turns each ray from the one before.
      const float r = radius * std::sqrt((i + 0.5f) / rays);
      sunRays.push_back(VecNormalize(VecAdd(toSun, VecAdd(VecScale(t, r * std::cos(golden * i)),
                                                          VecScale(b, r * std::sin(golden * i))))));
    }
  }

  // Sun and lamps at p on a surface facing n; all sun rays when fine.
  TRgb Direct(const TVec3& p, const TVec3& n, bool fine) const {
    TRgb out;
    const TVec3 origin = Along(p, n, kSurfaceLift);
    if (s.Sun.On) {
      // The sun direction is the way light travels, so the surface faces the sun when the dot
      // product is negative. Surfaces facing away get no sunlight and cast no rays.
      const float facing = -VecDot(n, s.Sun.Direction);
      if (facing > 0) {
        // Coarse samples at bounce points test only the first sun ray. For a fine sample, if 9 of
        // 12 rays are open, the sun contributes 0.75 of its light.
        const size_t rays = fine ? sunRays.size() : 1;
        int open = 0;
        for (size_t i = 0; i < rays; ++i) open += !tracer->Blocked(origin, sunRays[i], kFar);
        out.Add(s.Sun.Colour, s.Sun.Strength * facing * open / static_cast<float>(rays));
      }
    }
    for (const TLampLight& lamp : s.Lamps) {
      const TVec3 to = VecSub(lamp.Position, origin);
      const float distance = VecLength(to);
      // A lamp adds light only inside its Radius. The 1e-4 lower bound keeps the division for d
      // away from zero.
      if (distance >= lamp.Radius || distance < 1e-4f) continue;
      const TVec3 d = VecScale(to, 1.0 / distance);
      const float facing = VecDot(n, d);
      if (facing <= 0 || tracer->Blocked(origin, d, distance)) continue;
      // Squared linear fade to zero at the radius: at half the radius, the lamp gives 0.25 of its
      // strength.
      const float falloff = (1 - distance / lamp.Radius) * (1 - distance / lamp.Radius);
      out.Add(lamp.Colour, lamp.Strength * facing * falloff);
    }
    return out;
  }

  // What arrives along d from origin: the sky, the lit surface met, or
  // nothing from a surface's back (counted in backs).
  TRgb Incoming(const TVec3& origin, const TVec3& d, int& backs) const {
    TRgb out;
    TRayHit hit;
    // A ray that hits nothing brings sky light only when it points upward; downward misses bring
    // nothing.
    if (!tracer->Nearest(origin, d, kFar, hit)) {
      if (d.y > 0) out.Add(s.Sky, s.SkyStrength);
      return out;
    }
    const TVec3& n = normals[hit.Triangle];
    // Meeting a triangle from behind counts as being inside solid geometry. Cell uses this count
    // to mark solid cells.
    if (VecDot(n, d) >= 0) {
      ++backs;
      return out;
    }
    const float a = albedo[hit.Triangle];
    // One bounce: the met point's coarse direct light plus a fixed share of the sky, both scaled
    // by its albedo. Its own gathering is not traced.
    out.Add(Direct(Along(origin, d, hit.Distance), n, false), a);
    out.Add(s.Sky, s.SkyStrength * kSkyAtBounce * a);
    return out;
  }

  // The light a texel at p on a plane (n, t, b) receives.
  TRgb Texel(const TVec3& p, const TVec3& n, const TVec3& t, const TVec3& b) const {
    TRgb out = Direct(p, n, true);
    const TVec3 origin = Along(p, n, kSurfaceLift);
    TRgb gathered;
    int backs = 0;
    for (const TVec3& h : hemisphere) {
      // Turns the +z hemisphere onto the surface's frame so the rays point away from the surface.
      const TVec3 d = VecAdd(VecAdd(VecScale(t, h.x), VecScale(b, h.y)), VecScale(n, h.z));
      gathered.Add(Incoming(origin, d, backs));
    }
    // The directions are already cosine-weighted, so a plain mean of what arrives estimates the
    // gathered light without further weights.
    out.Add(gathered, 1.0f / hemisphere.size());
    out.Add(s.Ambient, 1);
    return out;
  }

  TLightGridCell Cell(const TVec3& c) const {
    TLightGridCell cell;
    TRgb ambient;
    int backs = 0;
    for (const TVec3& d : sphere) ambient.Add(Incoming(c, d, backs));
    ambient = {ambient.r / sphere.size() + s.Ambient.r, ambient.g / sphere.size() + s.Ambient.g,
               ambient.b / sphere.size() + s.Ambient.b};
    // A cell whose centre sees back faces in more than half its rays is marked Solid; with 48
    // rays, that takes 25 or more. Sampling skips Solid cells.
    cell.Solid = backs * 2 > static_cast<int>(sphere.size());
    TRgb directed;
    TVec3 direction{};
    auto light = [&](const TLightColour& colour, float k, const TVec3& d) {
      directed.Add(colour, k);
      // The main direction is the sum of the light directions, each weighted by its strength times
      // the sum of its colour channels. The brightest source pulls the direction most.
      direction = VecAdd(direction, VecScale(d, k * (colour.r + colour.g + colour.b)));
    };
    // Grid cells have no surface, so there is no facing term. The sun counts fully whenever the
    // first sun ray is open.
    if (s.Sun.On && !tracer->Blocked(c, sunRays[0], kFar)) light(s.Sun.Colour, s.Sun.Strength, sunRays[0]);
    for (const TLampLight& lamp : s.Lamps) {
      const TVec3 to = VecSub(lamp.Position, c);
      const float distance = VecLength(to);
      if (distance >= lamp.Radius || distance < 1e-4f) continue;
      const TVec3 d = VecScale(to, 1.0 / distance);
      if (tracer->Blocked(c, d, distance)) continue;
      light(lamp.Colour, lamp.Strength * (1 - distance / lamp.Radius) * (1 - distance / lamp.Radius), d);
    }
    const float rgbA[3] = {ambient.r, ambient.g, ambient.b}, rgbD[3] = {directed.r, directed.g, directed.b};
    for (int k = 0; k < 3; ++k) {
      cell.Ambient[k] = ToByte(rgbA[k]);
      cell.Directed[k] = ToByte(rgbD[k]);
    }
    // With no direct light the direction defaults to straight up. Each component is stored times
    // 127, so (0,1,0) becomes (0,127,0).
    const TVec3 unit = VecLength(direction) > 0 ? VecNormalize(direction) : TVec3{0, 1, 0};
    cell.Direction[0] = static_cast<int8_t>(std::lround(unit.x * 127));
    cell.Direction[1] = static_cast<int8_t>(std::lround(unit.y * 127));
    cell.Direction[2] = static_cast<int8_t>(std::lround(unit.z * 127));
    return cell;
  }

  const std::vector<TTriangle>& triangles;
  const std::vector<float>& albedo;
  const TLightSettings& s;
  std::unique_ptr<TRayTracer> tracer;
  std::vector<TVec3> normals;
  std::vector<TVec3> hemisphere, sphere, sunRays;
};

// A chart's light while it is baked: RGB floats and whether each texel was sampled.
struct TChartLight {
  // Light holds one float colour per texel of the whole chart. Sampled marks the texels that have
  // a value, for FillBorders.
  std::vector<TRgb> Light;
  std::vector<uint8_t> Sampled;
};

// Bakes rows [row0, row1) of a chart: each texel whose centre lies on one of
// the chart's triangles, or within a texel of one (taking the nearest point
// on it, so edges are lit as the surface they border).
void BakeRows(const TBaker& baker, const TLightChart& c, int row0, int row1, TChartLight& out) {
  // Distances and nearest points are kept for this band of rows only. Different bands write to
  // disjoint rows of out, so jobs on one chart never share a texel.
  std::vector<float> distance(static_cast<size_t>(c.Width) * (row1 - row0), INFINITY);
  std::vector<float> at(distance.size() * 2);
  // A chart with a zero normal is not a plane; its texels get the ambient floor only.
  const bool flat = VecLength(c.Normal) > 0;
  for (uint32_t i : c.Triangles) {
    float corner[3][2];
    for (int k = 0; k < 3; ++k) {
      const TVec3& p = baker.triangles[i].Vertices[k].Position;
      // Projects each corner onto the chart's tangent axes and converts metres to texel units
      // relative to the chart's origin.
      corner[k][0] = flat ? (VecDot(p, c.Tangent) - c.OriginS) / c.Texel : c.Width / 2.0f;
      corner[k][1] = flat ? (VecDot(p, c.Bitangent) - c.OriginT) / c.Texel : c.Height / 2.0f;
    }
    // The box grows by one texel on every side, so texels whose centre lies just off the triangle
    // are tested too.
    const float lo[2] = {std::min({corner[0][0], corner[1][0], corner[2][0]}) - 1,
                         std::min({corner[0][1], corner[1][1], corner[2][1]}) - 1};
    const float hi[2] = {std::max({corner[0][0], corner[1][0], corner[2][0]}) + 1,
                         std::max({corner[0][1], corner[1][1], corner[2][1]}) + 1};
    const int x0 = std::max(0, static_cast<int>(lo[0])), x1 = std::min<int>(c.Width - 1, static_cast<int>(hi[0]));
    const int y0 = std::max(row0, static_cast<int>(lo[1])), y1 = std::min(row1 - 1, static_cast<int>(hi[1]));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float p[2] = {x + 0.5f, y + 0.5f};
        float q[2] = {p[0], p[1]};
        ClosestOnTriangle(p, corner[0], corner[1], corner[2], q);
        const float d = std::hypot(q[0] - p[0], q[1] - p[1]);
        const size_t k = static_cast<size_t>(y - row0) * c.Width + x;
        // Keeps the texel only if its centre is within one texel of this triangle and closer to it
        // than to any triangle already tested. Where a texel overlaps several triangles, the
        // nearest one decides its sample point.
        if (d < 1.0f && d < distance[k]) {
          distance[k] = d;
          at[2 * k] = q[0];
          at[2 * k + 1] = q[1];
        }
      }
  }
  for (int y = row0; y < row1; ++y)
    for (int x = 0; x < c.Width; ++x) {
      const size_t k = static_cast<size_t>(y - row0) * c.Width + x, texel = static_cast<size_t>(y) * c.Width + x;
      if (!std::isfinite(distance[k])) continue;
      TRgb light;
      if (flat) {
        // Turns the nearest point back into world space: s and t along the tangents, plus D along
        // the normal to reach the chart's plane.
        const float sCoord = c.OriginS + at[2 * k] * c.Texel, tCoord = c.OriginT + at[2 * k + 1] * c.Texel;
        const TVec3 p = VecAdd(VecAdd(VecScale(c.Tangent, sCoord), VecScale(c.Bitangent, tCoord)),
                               VecScale(c.Normal, c.D));
        light = baker.Texel(p, c.Normal, c.Tangent, c.Bitangent);
      } else {
        light.Add(baker.s.Ambient, 1);
      }
      out.Light[texel] = light;
      out.Sampled[texel] = 1;
    }
}

// Texels no triangle reached (the border, gaps between triangles) take the
// mean of their sampled neighbours, ring by ring; any left take the chart's mean.
void FillBorders(const TLightChart& c, TChartLight& light) {
  const int w = c.Width, h = c.Height;
  // Each pass fills only the texels bordering ones sampled before the pass started (next is a
  // copy), so the light spreads one ring at a time. The loop stops early once a pass fills
  // nothing.
  for (int pass = 0; pass < w + h; ++pass) {
    std::vector<uint8_t> next = light.Sampled;
    bool changed = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t k = static_cast<size_t>(y) * w + x;
        if (light.Sampled[k]) continue;
        TRgb sum;
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t n = static_cast<size_t>(ny) * w + nx;
            if (light.Sampled[n]) {
              sum.Add(light.Light[n]);
              ++count;
            }
          }
        if (count) {
          // Mean of up to eight sampled neighbours; a gap between two lit surfaces takes the
          // average of both.
          light.Light[k] = {sum.r / count, sum.g / count, sum.b / count};
          next[k] = 1;
          changed = true;
        }
      }
    light.Sampled = std::move(next);
    if (!changed) break;
  }
}

// A work unit for the thread pool. Work is its cost in texels, with a grid cell counted as two
// texels.
struct TJob {
  int Chart = -1;  // -1: a layer of the grid
  int Row0 = 0, Row1 = 0;
  size_t Work = 0;
};

// Spans the bounding box of all finite vertices. With no finite vertex, lo.x <= hi.x fails and the
// grid stays empty.
TLightGrid PlanGrid(const std::vector<TTriangle>& triangles) {
  TLightGrid g;
  TVec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (const TTriangle& t : triangles)
    for (const TVertex& v : t.Vertices) {
      const TVec3& p = v.Position;
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  if (!(lo.x <= hi.x)) return g;
  const float ext[3] = {std::min(hi.x - lo.x, 1e4f), std::min(hi.y - lo.y, 1e4f), std::min(hi.z - lo.z, 1e4f)};
  float cell = 1;
  // ceil(e / cell) + 1 points cover both ends of the extent. Extents are capped at 1e4 metres.
  auto count = [&](float e) { return static_cast<size_t>(std::ceil(e / cell)) + 1; };
  // Cells grow by 1.25 until the grid fits. For example, a 100 × 20 × 100 m level needs 101·21·101
  // = 214221 cells at 1 m, too many, but 81·17·81 = 111537 at 1.25 m.
  while (count(ext[0]) * count(ext[1]) * count(ext[2]) > kGridCells || count(ext[0]) > 65535 ||
         count(ext[1]) > 65535 || count(ext[2]) > 65535)
    cell *= 1.25f;
  g.Cell = cell;
  // Cell (0,0,0) is centred on the box's minimum corner.
  g.Origin = lo;
  g.Nx = static_cast<uint16_t>(count(ext[0]));
  g.Ny = static_cast<uint16_t>(count(ext[1]));
  g.Nz = static_cast<uint16_t>(count(ext[2]));
  g.Cells.resize(static_cast<size_t>(g.Nx) * g.Ny * g.Nz);
  return g;
}

std::vector<float> Albedos(const TOctree& octree, const std::vector<TTriangle>& triangles) {
  std::vector<float> out;
  out.reserve(triangles.size());
  for (const TTriangle& t : triangles) {
    float a = kDefaultAlbedo;
    if (t.Material < octree.Materials.size()) {
      const float* d = octree.Materials[t.Material].Diffuse;
      // Scales the default by the mean diffuse clamped to 0..1. For example, diffuse (1, 0.5, 0)
      // gives 0.45 · 0.5 = 0.225. An out-of-range material index keeps 0.45.
      a *= std::clamp((d[0] + d[1] + d[2]) / 3, 0.0f, 1.0f);
    }
    out.push_back(a);
  }
  return out;
}

uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // One FNV-1a step per byte, so the order of the calls matters to the result.
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

}  // namespace

std::vector<TTriangle> TrianglesInNodeOrder(const TOctree& octree) {
  std::vector<TTriangle> out;
  // Concatenates node triangles in node order. Chart layout, Triangles in the result and the hash
  // all rely on this same order.
  for (const auto& node : octree.Nodes) out.insert(out.end(), node->Triangles.begin(), node->Triangles.end());
  return out;
}

uint64_t LightInputsHash(const TOctree& octree, const TLightSettings& settings) {
  uint64_t hash = 14695981039346656037ull;
  // The bake version is hashed first, so a new version invalidates every saved light file.
  const uint32_t version = kBakeVersion;
  hash = Fnv(hash, &version, sizeof version);
  for (const auto& node : octree.Nodes)
    for (const TTriangle& t : node->Triangles) {
      // Raw bytes of positions, materials and diffuse colours are hashed, so any change to their
      // bits gives a new hash.
      for (const TVertex& v : t.Vertices) hash = Fnv(hash, &v.Position, sizeof v.Position);
      hash = Fnv(hash, &t.Material, sizeof t.Material);
    }
  for (const TOctreeMaterial& m : octree.Materials) hash = Fnv(hash, m.Diffuse, sizeof m.Diffuse);
  const std::string text = settings.Canonical();
  return Fnv(hash, text.data(), text.size());
}

TLightmap BakeLightmap(const TOctree& octree, const TLightSettings& settings, const std::string& mapName,
                       const TBakeOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<TTriangle> triangles = TrianglesInNodeOrder(octree);
  TLightmap result;
  result.InputsHash = LightInputsHash(octree, settings);

  TChartLayout layout;
  float texel = settings.TexelSize;
  if (triangles.size() > TLightmap::kMaxTriangles)
    throw ELightFileError("Map " + mapName + ": " + std::to_string(triangles.size()) + " triangles are too many to bake");
  // Each chart keeps its border however coarse its texels, so a level of
  // very many small charts may never fit.
  for (int tries = 0; !LayOutCharts(triangles, texel, TLightmap::kMaxTextureBytes, layout); ++tries) {
    if (tries == 40) throw ELightFileError("Map " + mapName + ": too many surfaces for 8 MB of lightmaps");
    texel *= 1.25f;
  }
  // Only warns when the texel size had to grow, and only if a logger exists.
  if (texel != settings.TexelSize && Logger)
    Logger->LogError("Map " + mapName + ": [Lights] TexelSize " + std::to_string(settings.TexelSize) +
                         " would pass the 8 MB of lightmaps; baking at " + std::to_string(texel),
                     "ULight");
  result.TexelSize = texel;

  const std::vector<float> albedo = Albedos(octree, triangles);
  const TBaker baker(triangles, albedo, settings, options.Tracer);
  result.Grid = PlanGrid(triangles);

  std::vector<TChartLight> charts(layout.Charts.size());
  std::vector<TJob> jobs;
  for (size_t i = 0; i < layout.Charts.size(); ++i) {
    const TLightChart& c = layout.Charts[i];
    charts[i].Light.resize(static_cast<size_t>(c.Width) * c.Height);
    charts[i].Sampled.resize(charts[i].Light.size());
    // Bands hold about 4096 texels each. A chart 100 texels wide gets 40-row bands; one wider than
    // 4096 gets single rows.
    const int band = std::max(1, kJobTexels / std::max<int>(1, c.Width));
    for (int row = 0; row < c.Height; row += band)
      jobs.push_back({static_cast<int>(i), row, std::min<int>(c.Height, row + band),
                      static_cast<size_t>(c.Width) * (std::min<int>(c.Height, row + band) - row)});
  }
  const TLightGrid& grid = result.Grid;
  // One job per horizontal layer of the grid, each writing only its own layer's cells.
  for (int y = 0; y < grid.Ny; ++y) jobs.push_back({-1, y, y + 1, static_cast<size_t>(grid.Nx) * grid.Nz * 2});
  // Large jobs first, so the last ones to finish are short.
  std::stable_sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.Work > b.Work; });
  size_t totalWork = 0;
  for (const TJob& j : jobs) totalWork += j.Work;

  std::atomic<size_t> next{0}, done{0};
  auto worker = [&] {
    // fetch_add gives each job index to exactly one thread; a thread exits when the indices run
    // out.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      const TJob& j = jobs[i];
      if (j.Chart >= 0) {
        BakeRows(baker, layout.Charts[static_cast<size_t>(j.Chart)], j.Row0, j.Row1,
                 charts[static_cast<size_t>(j.Chart)]);
      } else {
        for (int z = 0; z < grid.Nz; ++z)
          for (int x = 0; x < grid.Nx; ++x) {
            const TVec3 c{grid.Origin.x + x * grid.Cell, grid.Origin.y + j.Row0 * grid.Cell,
                          grid.Origin.z + z * grid.Cell};
            // Index matches the stored order: x fastest, then z, then y.
            result.Grid.Cells[(static_cast<size_t>(j.Row0) * grid.Nz + z) * grid.Nx + x] = baker.Cell(c);
          }
      }
      done.fetch_add(j.Work);
    }
  };
  // hardware_concurrency may report 0, so at least one thread is used.
  const int threads =
      options.Threads > 0 ? options.Threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
  // The calling thread reports progress (it may be drawing a loading screen).
  while (options.Progress && done.load() < totalWork) {
    options.Progress(totalWork ? static_cast<float>(done.load()) / totalWork : 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (std::thread& t : pool) t.join();
  if (options.Progress) options.Progress(1);

  result.Pages = std::move(layout.Pages);
  // Pages start black, so texels that no chart covers stay 0.
  for (TLightmapPage& p : result.Pages) p.Rgb.assign(static_cast<size_t>(p.Width) * p.Height * 3, 0);
  for (size_t i = 0; i < layout.Charts.size(); ++i) {
    const TLightChart& c = layout.Charts[i];
    // Borders are filled only after every band of the chart has been baked.
    FillBorders(c, charts[i]);
    TLightmapPage& page = result.Pages[c.Page];
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        const TRgb& l = charts[i].Light[static_cast<size_t>(y) * c.Width + x];
        // The chart's texel (x, y) sits at (X + x, Y + y) on its page, three bytes per texel.
        uint8_t* texel = &page.Rgb[((static_cast<size_t>(c.Y) + y) * page.Width + c.X + x) * 3];
        texel[0] = ToByte(l.r);
        texel[1] = ToByte(l.g);
        texel[2] = ToByte(l.b);
      }
  }
  result.Triangles = std::move(layout.Triangles);
  result.BakeThreads = static_cast<uint16_t>(threads);
  // The time covers the whole call, including layout and border filling, not only the ray work.
  result.BakeMilliseconds = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  return result;
}
