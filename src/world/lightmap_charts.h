// Laying a level's triangles out on lightmap pages: connected triangles of
// one plane share a chart (so a flat wall has no seam between its
// triangles), each chart is a rectangle of texels on its plane with a
// border of kChartPadding texels, and the charts are packed onto pages in
// shelves, tallest first.
#pragma once
#include <cstdint>
#include <vector>

#include "world/geometry.h"
#include "world/lightmap.h"

// Texels around each chart, filled from its edge, so filtering never reads
// a neighbour's light. The pages have no mipmaps, which this covers.
inline constexpr int kChartPadding = 2;
inline constexpr uint16_t kLightPageSize = 1024;

struct TLightChart {
  std::vector<uint32_t> Triangles;
  // The plane: a point is S * Tangent + T * Bitangent + D * Normal.
  TVec3 Normal{0, 1, 0}, Tangent{1, 0, 0}, Bitangent{0, 0, 1};
  float D = 0;
  float OriginS = 0, OriginT = 0;  // plane coordinates of the chart's first texel's corner
  float Texel = 0.25f;             // metres a texel covers (larger than asked for an oversized chart)
  uint16_t Width = 0, Height = 0;  // texels, border included
  uint16_t Page = 0, X = 0, Y = 0;
};

struct TChartLayout {
  std::vector<TLightChart> Charts;
  std::vector<TLightmapPage> Pages;  // sizes only; Rgb left empty
  std::vector<TTriangleLight> Triangles;
};

// False when the pages would take more than maxBytes of texture memory at
// four bytes a texel (the caller bakes coarser).
bool LayOutCharts(const std::vector<TTriangle>& triangles, float texelSize, uint64_t maxBytes, TChartLayout& layout);
