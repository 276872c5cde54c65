// The light file reader on arbitrary bytes: it never crashes, hangs or reads
// past the input, and a file it takes writes back to the same bytes, with
// every coordinate on its page and every page within the texture budget.
#include "world/lightmap.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLightmap m;
  try {
    m = ReadLightmap(data, size, "fuzz.light");
  } catch (const ELightFileError&) {
    return 0;
  }
  if (m.TextureBytes() > TLightmap::kMaxTextureBytes) __builtin_trap();
  for (const TTriangleLight& t : m.Triangles)
    if (t.Page >= m.Pages.size()) __builtin_trap();
  if (!m.Grid.Empty()) m.Grid.Sample({0.5f, 0.5f, 0.5f});
  const std::vector<uint8_t> again = WriteLightmap(m);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  return 0;
}
