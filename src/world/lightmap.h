// A level's baked light: lightmap pages (the light falling on each surface,
// in texels), where each triangle lies on them, and the light grid that
// lights what moves through the level. Made by the bake (lightmap_bake.h),
// kept in "map.light" beside map.lvl (lightmap_file.cpp documents the bytes)
// and drawn by the octree (lightmap_draw.cpp).
//
// Light values are stored as bytes of half the light, so 255 is twice the
// light of a plain white surface: the draw scales by kLightScale, which lets
// sunlit ground be brighter than its texture.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/geometry.h"

inline constexpr float kLightScale = 2;

// A light file that cannot be used: the message names the file and what was wrong.
class ELightFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TLightmapPage {
  uint16_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // Width * Height * 3, rows from v = 0
};

struct TTriangleLight {
  float U[3] = {0, 0, 0}, V[3] = {0, 0, 0};  // on the page, 0..1
  uint16_t Page = 0;
};

// The light at a point in open space: an even part from everywhere and a
// part from one main direction.
struct TLightSample {
  float Ambient[3] = {0, 0, 0};
  float Directed[3] = {0, 0, 0};
  TVec3 Direction{0, 1, 0};  // toward the light, unit
};

struct TLightGridCell {
  uint8_t Ambient[3] = {0, 0, 0};
  uint8_t Directed[3] = {0, 0, 0};
  int8_t Direction[3] = {0, 127, 0};  // toward the light, times 127
  uint8_t Solid = 0;                  // the centre lies inside the level's solid parts
};

struct TLightGrid {
  static constexpr uint32_t kMaxCells = 1u << 20;
  TVec3 Origin;  // the centre of cell (0, 0, 0)
  float Cell = 1;
  uint16_t Nx = 0, Ny = 0, Nz = 0;
  std::vector<TLightGridCell> Cells;  // x fastest, then z, then y

  bool Empty() const { return Cells.empty(); }
  // Blended between the eight cells around p (solid ones left out), the
  // edge cells held beyond the grid.
  TLightSample Sample(const TVec3& p) const;
};

struct TLightmap {
  static constexpr uint32_t kVersion = 1;
  static constexpr uint16_t kMaxPages = 16;
  static constexpr uint16_t kMaxPageSize = 2048;
  // What the pages may take of texture memory, at four bytes a texel.
  static constexpr uint64_t kMaxTextureBytes = 8u << 20;
  static constexpr uint32_t kMaxTriangles = 1u << 22;

  uint64_t InputsHash = 0;
  float TexelSize = 0;
  uint32_t BakeMilliseconds = 0;
  uint16_t BakeThreads = 0;
  std::vector<TLightmapPage> Pages;
  std::vector<TTriangleLight> Triangles;  // in the octree's node order
  TLightGrid Grid;

  uint64_t TextureBytes() const;
};

// Sets OpenGL's light 0 to the grid's light at p (lightmap_draw.cpp), for a
// model drawn with lighting on and an identity model-view matrix.
void LightFromGrid(const TLightGrid& grid, const TVec3& p);

// The file's bytes; Read throws ELightFileError naming `name` and the offset.
std::vector<uint8_t> WriteLightmap(const TLightmap& lightmap);
TLightmap ReadLightmap(const uint8_t* data, size_t size, const std::string& name);
// Whole files; SaveLightmapFile writes beside the target and renames it over.
TLightmap LoadLightmapFile(const std::string& hostPath);
void SaveLightmapFile(const TLightmap& lightmap, const std::string& hostPath);
