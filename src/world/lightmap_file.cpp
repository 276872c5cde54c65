// map.light, the baked light of a level. Little-endian throughout:
//
//   offset  size  what
//   0       8     "GVLIGHT" and a zero byte
//   8       4     version (1)
//   12      8     hash of the bake's inputs (the level's triangles, the light
//                 sections, the bake's own version): a file whose hash differs
//                 from the level's is outdated
//   20      4     texel size in metres (float, > 0)
//   24      4     bake time in milliseconds
//   28      2     threads the bake used
//   30      2     pages P (at most 16)
//   32      4     triangles T (at most 4,194,304)
//   36            P pages: width (2), height (2), each a power of two of at
//                 most 2048, then width * height * 3 bytes of RGB, rows from
//                 v = 0; all pages together at most 8 MiB at four bytes a texel
//                 T triangles in the octree's node order: page (2, below P), then
//                 u0 v0 u1 v1 u2 v2 (floats in [0, 1])
//                 the light grid: origin x y z and cell size (floats, finite,
//                 cell > 0), counts nx ny nz (2 each; all zero for no grid, else
//                 each at least 1 and nx * ny * nz at most 1,048,576), then per
//                 cell (x fastest, then z, then y) ambient RGB (3), directed RGB
//                 (3), direction x y z toward the light (3 signed), solid (1:
//                 0 or 1)
//           4     "END!", the last bytes of the file
#include "world/lightmap.h"

#include "core/byte_reader.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr char kMagic[8] = {'G', 'V', 'L', 'I', 'G', 'H', 'T', 0};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
constexpr size_t kMaxFileSize = 64u << 20;

// Built as a string with the shared little-endian stores.
class TLightWriter {
 public:
  std::string Bytes;
  void U8(uint8_t v) { Bytes += static_cast<char>(v); }
  void U16(uint16_t v) { PutLE16(Bytes, v); }
  void U32(uint32_t v) { PutLE32(Bytes, v); }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Raw(const void* p, size_t n) { Bytes.append(static_cast<const char*>(p), n); }
};

class TLightFileReader {
 public:
  TLightFileReader(const uint8_t* data, size_t size, const std::string& name) : in(data, size), name(name) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw ELightFileError(name + " at byte " + std::to_string(in.Position()) + ": " + what);
  }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = in.Take(n);
    if (!p) Fail("cut short");
    return p;
  }
  uint16_t U16() {
    uint16_t v = 0;
    if (!in.U16(v)) Fail("cut short");
    return v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    if (!in.U32(v)) Fail("cut short");
    return v;
  }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | static_cast<uint64_t>(U32()) << 32;
  }
  float Finite() {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v)) Fail("a value that is not a finite number");
    return v;
  }
  size_t Remaining() const { return in.Remaining(); }

 private:
  TByteReader in;
  const std::string& name;
};

bool PowerOfTwo(uint16_t v) { return v != 0 && (v & (v - 1)) == 0; }

void ReadPages(TLightFileReader& r, TLightmap& m, uint16_t pages) {
  uint64_t texels = 0;
  for (uint16_t i = 0; i < pages; ++i) {
    TLightmapPage page;
    page.Width = r.U16();
    page.Height = r.U16();
    if (!PowerOfTwo(page.Width) || !PowerOfTwo(page.Height) || page.Width > TLightmap::kMaxPageSize ||
        page.Height > TLightmap::kMaxPageSize)
      r.Fail("a page of " + std::to_string(page.Width) + " x " + std::to_string(page.Height));
    texels += static_cast<uint64_t>(page.Width) * page.Height;
    if (texels * 4 > TLightmap::kMaxTextureBytes) r.Fail("pages beyond the 8 MiB limit");
    const size_t bytes = static_cast<size_t>(page.Width) * page.Height * 3;
    const uint8_t* p = r.Take(bytes);
    page.Rgb.assign(p, p + bytes);
    m.Pages.push_back(std::move(page));
  }
}

void ReadTriangles(TLightFileReader& r, TLightmap& m, uint32_t count, uint16_t pages) {
  if (static_cast<uint64_t>(count) * 26 > r.Remaining()) r.Fail("cut short in its triangles");
  m.Triangles.resize(count);
  for (TTriangleLight& t : m.Triangles) {
    t.Page = r.U16();
    if (t.Page >= pages) r.Fail("a triangle on page " + std::to_string(t.Page));
    for (int c = 0; c < 3; ++c) {
      t.U[c] = r.Finite();
      t.V[c] = r.Finite();
      if (t.U[c] < 0 || t.U[c] > 1 || t.V[c] < 0 || t.V[c] > 1) r.Fail("a lightmap coordinate outside its page");
    }
  }
}

void ReadGrid(TLightFileReader& r, TLightGrid& g) {
  g.Origin.x = r.Finite();
  g.Origin.y = r.Finite();
  g.Origin.z = r.Finite();
  g.Cell = r.Finite();
  g.Nx = r.U16();
  g.Ny = r.U16();
  g.Nz = r.U16();
  const uint64_t cells = static_cast<uint64_t>(g.Nx) * g.Ny * g.Nz;
  if (cells == 0) {
    if (g.Nx || g.Ny || g.Nz) r.Fail("a light grid with an empty side");
    return;
  }
  if (!(g.Cell > 0) || cells > TLightGrid::kMaxCells) r.Fail("a light grid of " + std::to_string(cells) + " cells");
  const uint8_t* p = r.Take(cells * 10);
  g.Cells.resize(cells);
  for (TLightGridCell& c : g.Cells) {
    std::memcpy(c.Ambient, p, 3);
    std::memcpy(c.Directed, p + 3, 3);
    std::memcpy(c.Direction, p + 6, 3);
    if (p[9] > 1) r.Fail("a light grid cell whose solid flag is " + std::to_string(p[9]));
    c.Solid = p[9] != 0;
    p += 10;
  }
}
}  // namespace

uint64_t TLightmap::TextureBytes() const {
  uint64_t texels = 0;
  for (const TLightmapPage& p : Pages) texels += static_cast<uint64_t>(p.Width) * p.Height;
  return texels * 4;
}

std::vector<uint8_t> WriteLightmap(const TLightmap& m) {
  TLightWriter w;
  w.Raw(kMagic, sizeof kMagic);
  w.U32(TLightmap::kVersion);
  w.U64(m.InputsHash);
  w.F32(m.TexelSize);
  w.U32(m.BakeMilliseconds);
  w.U16(m.BakeThreads);
  w.U16(static_cast<uint16_t>(m.Pages.size()));
  w.U32(static_cast<uint32_t>(m.Triangles.size()));
  for (const TLightmapPage& p : m.Pages) {
    w.U16(p.Width);
    w.U16(p.Height);
    w.Raw(p.Rgb.data(), p.Rgb.size());
  }
  for (const TTriangleLight& t : m.Triangles) {
    w.U16(t.Page);
    for (int c = 0; c < 3; ++c) {
      w.F32(t.U[c]);
      w.F32(t.V[c]);
    }
  }
  const TLightGrid& g = m.Grid;
  for (float v : {g.Origin.x, g.Origin.y, g.Origin.z, g.Cell}) w.F32(v);
  const bool grid = !g.Cells.empty();
  for (uint16_t n : {g.Nx, g.Ny, g.Nz}) w.U16(grid ? n : 0);
  if (grid)
    for (const TLightGridCell& c : g.Cells) {
      w.Raw(c.Ambient, 3);
      w.Raw(c.Directed, 3);
      w.Raw(c.Direction, 3);
      w.U8(c.Solid);
    }
  w.Raw(kEnd, sizeof kEnd);
  return std::vector<uint8_t>(w.Bytes.begin(), w.Bytes.end());
}

TLightmap ReadLightmap(const uint8_t* data, size_t size, const std::string& name) {
  TLightFileReader r(data, size, name);
  if (std::memcmp(r.Take(sizeof kMagic), kMagic, sizeof kMagic) != 0) r.Fail("not a light file");
  const uint32_t version = r.U32();
  if (version != TLightmap::kVersion) r.Fail("of version " + std::to_string(version));
  TLightmap m;
  m.InputsHash = r.U64();
  m.TexelSize = r.Finite();
  if (!(m.TexelSize > 0)) r.Fail("a texel size that is not positive");
  m.BakeMilliseconds = r.U32();
  m.BakeThreads = r.U16();
  const uint16_t pages = r.U16();
  const uint32_t triangles = r.U32();
  if (pages > TLightmap::kMaxPages) r.Fail(std::to_string(pages) + " pages");
  if (triangles > TLightmap::kMaxTriangles) r.Fail(std::to_string(triangles) + " triangles");
  if (triangles > 0 && pages == 0) r.Fail("triangles without pages");
  ReadPages(r, m, pages);
  ReadTriangles(r, m, triangles, pages);
  ReadGrid(r, m.Grid);
  if (std::memcmp(r.Take(sizeof kEnd), kEnd, sizeof kEnd) != 0) r.Fail("no end mark");
  if (r.Remaining() != 0) r.Fail("bytes after the end mark");
  return m;
}

TLightmap LoadLightmapFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) throw ELightFileError(hostPath + ": cannot be opened");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize)
    throw ELightFileError(hostPath + ": too large for a light file");
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw ELightFileError(hostPath + ": cannot be read");
  return ReadLightmap(bytes.data(), bytes.size(), hostPath);
}

void SaveLightmapFile(const TLightmap& lightmap, const std::string& hostPath) {
  const std::vector<uint8_t> bytes = WriteLightmap(lightmap);
  const std::string temporary = hostPath + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw ELightFileError(hostPath + ": cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw ELightFileError(hostPath + ": cannot be written");
  }
}
