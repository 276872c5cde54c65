// The light bake on scenes with a known answer, the checks on a map's light
// sections, and the light file's reader.
#include "level_dir.h"
#include "level_scene.h"
#include "light_probe.h"
#include "test_support.h"

#include "core/ini_file.h"
#include "world/light_settings.h"
#include "world/lightmap.h"
#include "world/lightmap_bake.h"
#include "world/lightmap_charts.h"
#include "world/ray_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// The quad a, b, c, d turned to face `outward`.
void AddQuad(std::vector<TTriangle>& out, TVec3 a, TVec3 b, TVec3 c, TVec3 d, TVec3 outward) {
  // The cross product of b - a and c - a points along the face's normal by its winding; when it
  // points against outward, swapping b and d reverses the loop, so both triangles a-b-c and a-c-d
  // face outward.
  if (VecDot(VecCross(VecSub(b, a), VecSub(c, a)), outward) < 0) std::swap(b, d);
  out.push_back(MakeTriangle(a, b, c));
  out.push_back(MakeTriangle(a, c, d));
}

// A box's six faces, facing out (or in, for a room).
void AddBox(std::vector<TTriangle>& out, TVec3 lo, TVec3 hi, bool inward = false) {
  // k turns every outward normal round, so an inward box is a room whose faces point into it; each
  // face pairs its constant coordinate with a normal along that axis.
  const float k = inward ? -1 : 1;
  AddQuad(out, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-k, 0, 0});
  AddQuad(out, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {k, 0, 0});
  AddQuad(out, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -k, 0});
  AddQuad(out, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, k, 0});
  AddQuad(out, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -k});
  AddQuad(out, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, k});
}

// Nothing but what a test turns on.
TLightSettings Dark() {
  // Present marks the settings as given, and the black sky and ambient leave only the sun or lamps
  // a test adds.
  TLightSettings s;
  s.Present = true;
  s.Sky = {0, 0, 0};
  s.Ambient = {0, 0, 0};
  s.TexelSize = 0.1f;
  return s;
}

TLightSettings SunAbove() {
  TLightSettings s = Dark();
  s.Sun.On = true;
  s.Sun.Direction = {0, -1, 0};
  s.Sun.AngleDegrees = 0;
  return s;
}

TBakeOptions With(TRayTracerKind tracer) {
  TBakeOptions options;
  options.Tracer = tracer;
  return options;
}

struct TBaked {
  TOctree Octree;
  TLightmap Lightmap;
  // Octree is declared before Lightmap, so it is built first and BakeLightmap bakes from a
  // finished tree.
  TBaked(std::vector<TTriangle> triangles, const TLightSettings& s, TRayTracerKind tracer)
      : Octree(std::move(triangles), 500), Lightmap(BakeLightmap(Octree, s, "test", With(tracer))) {}
  // A probe is made on each call; the normal defaults to straight up, as for a floor.
  float At(TVec3 p, TVec3 n = {0, 1, 0}) const { return TLightProbe(Octree, Lightmap).At(p, n); }
};

const TVec3 kUp{0, 1, 0};

// Each scene is baked with the library's tracer (where it is installed) and
// with the game's own tree: both must give the same answers.
class LightBake : public testing::TestWithParam<TRayTracerKind> {};
INSTANTIATE_TEST_SUITE_P(Tracers, LightBake, testing::Values(TRayTracerKind::Best, TRayTracerKind::OwnTree),
                         [](const testing::TestParamInfo<TRayTracerKind>& info) {
                           // The names become the suffix of each test's name, so a failure shows
                           // which tracer gave it.
                           return info.param == TRayTracerKind::Best ? std::string("Library") : std::string("OwnTree");
                         });

// The box floats from y = 1 to 2 over the floor, so its footprint is x and z in -1..1: (0, 0, 0)
// and (0.8, 0, -0.8) lie inside it, (1.2, 0, 0) is 0.2 outside, (3, 0, 3) is far off, and (0, 2,
// 0) is on its top.
TEST_P(LightBake, ASunStraightAboveShadowsTheFootprintOfABoxOverAPlane) {
  std::vector<TTriangle> scene;
  AddFloor(scene, -5, -5, 5, 5, 0);
  AddBox(scene, {-1, 1, -1}, {1, 2, 1});
  const TBaked baked(scene, SunAbove(), GetParam());
  EXPECT_LT(baked.At({0, 0, 0}), 0.05f);
  EXPECT_LT(baked.At({0.8f, 0, -0.8f}), 0.1f);
  EXPECT_NEAR(baked.At({1.2f, 0, 0}), 1, 0.1f);
  EXPECT_NEAR(baked.At({3, 0, 3}), 1, 0.05f);
  EXPECT_NEAR(baked.At({0, 2, 0}), 1, 0.05f) << "the box's top";
  // The grid: under the box in shadow, beside it in the sun.
  const TLightSample under = baked.Lightmap.Grid.Sample({0, 0.5f, 0}), beside = baked.Lightmap.Grid.Sample({3, 0.5f, 3});
  EXPECT_LT(under.Directed[0], 0.05f);
  EXPECT_GT(beside.Directed[0], 0.9f);
  // A direction with y above 0.99 means the grid sees the light coming from nearly straight above.
  EXPECT_GT(beside.Direction.y, 0.99f);
}

TEST_P(LightBake, ALampInsideAClosedBoxLightsItsInsideAndNothingOutside) {
  std::vector<TTriangle> scene;
  AddFloor(scene, -6, -6, 6, 6, 0);
  // The inward box from y = 1 to 4 is closed on all six sides, so the lamp at y = 2.5 inside can
  // reach nothing outside it.
  AddBox(scene, {-2, 1, -2}, {2, 4, 2}, true);
  TLightSettings s = Dark();
  s.Lamps.push_back({{0, 2.5f, 0}, {1, 1, 1}, 1, 20});
  const TBaked baked(scene, s, GetParam());
  EXPECT_GT(baked.At({0, 1, 0}), 0.3f) << "the room's floor";
  // The inside of the +x wall at x = 2 faces -x, hence the normal given.
  EXPECT_GT(baked.At({1.9f, 2.5f, 0}, {-1, 0, 0}), 0.3f) << "a wall inside";
  EXPECT_LT(baked.At({4.5f, 0, 3}), 0.01f) << "the ground outside";
  EXPECT_LT(baked.At({-3, 0, 0.5f}), 0.01f) << "the ground outside";
  // The ground below the room's floor, and the ground beyond x or z = 2, lies outside the box.
  EXPECT_LT(baked.At({0, 0, 0}), 0.01f) << "the ground under the room";
}

// A floor with a wall standing on it: the sky alone, then a sun that lights
// the floor and not the wall.
TEST_P(LightBake, CornersSeeLessSkyAndTheLitFloorLightsTheWallBesideIt) {
  std::vector<TTriangle> scene;
  AddFloor(scene, -10, -10, 10, 10, 0);
  // The wall is a slab from x = -0.5 to 0 across the whole floor's depth, 4 high; its +x face at x
  // = 0 hides part of the sky from ground near it.
  AddBox(scene, {-0.5f, 0, -10}, {0, 4, 10});
  TLightSettings sky = Dark();
  sky.Sky = {1, 1, 1};
  const TBaked open(scene, sky, GetParam());
  const float corner = open.At({0.1f, 0, 0}), away = open.At({4, 0, 0});
  EXPECT_GT(away, 0.7f);
  // A point 0.1 from the wall must see at least 15 % less sky than one 4 away.
  EXPECT_LT(corner, away * 0.85f);

  const TBaked bounce(scene, SunAbove(), GetParam());
  EXPECT_NEAR(bounce.At({3, 0, 0}), 1, 0.05f);
  // The sun falls straight down, parallel to the wall's +x face, so any light on it must have
  // bounced off the floor; the bounds keep it present but well below the lit floor.
  const float wall = bounce.At({0, 1, 0}, {1, 0, 0});
  EXPECT_GT(wall, 0.08f) << "the wall takes the floor's light";
  EXPECT_LT(wall, 0.5f);
}

TEST_P(LightBake, NoSeamAcrossTheDiagonalOfAFlatWall) {
  std::vector<TTriangle> scene;
  AddFloor(scene, -10, -10, 10, 10, 0);
  AddBox(scene, {-0.5f, 0, -6}, {0, 4, 6});
  AddBox(scene, {2, 0, -1}, {3, 3, 1});
  TLightSettings s = Dark();
  s.Sun.On = true;
  // Heading toward -x, this sun lights the wall's +x face, while the second box near it adds
  // shadow and bounced light.
  s.Sun.Direction = VecNormalize({-0.6f, -1, 0.3f});
  s.Sky = {0.5f, 0.5f, 0.6f};
  const TBaked baked(scene, s, GetParam());
  // The wall's +x face is split along its diagonal from (0, 0, -6) to (0, 4, 6).
  for (float t : {0.2f, 0.5f, 0.8f}) {
    // t moves along the diagonal, and the offsets of 0.05 in y and z step off it to either side,
    // onto the two different triangles; the values must agree within 3 % of the larger.
    const TVec3 onDiagonal{0, 4 * t, -6 + 12 * t};
    const float a = baked.At(VecAdd(onDiagonal, {0, 0.05f, -0.05f}), {1, 0, 0});
    const float b = baked.At(VecAdd(onDiagonal, {0, -0.05f, 0.05f}), {1, 0, 0});
    EXPECT_NEAR(a, b, 0.03f * std::max(a, b)) << "at " << t;
  }
}

TEST(LightInputs, TheInputsHashFollowsTrianglesAndLights) {
  std::vector<TTriangle> scene;
  AddFloor(scene, -5, -5, 5, 5, 0);
  const TOctree octree(scene, 500);
  const TLightSettings s = SunAbove();
  TLightSettings moved = s;
  moved.Lamps.push_back({{0, 1, 0}, {1, 1, 1}, 1, 5});
  std::vector<TTriangle> raised = scene;
  raised[0].Vertices[0].Position.y = 0.5f;
  const TOctree other(raised, 500);
  // The hash must be the same for the same inputs and change when one lamp is added or one vertex
  // moves.
  EXPECT_EQ(LightInputsHash(octree, s), LightInputsHash(octree, s));
  EXPECT_NE(LightInputsHash(octree, s), LightInputsHash(octree, moved));
  EXPECT_NE(LightInputsHash(octree, s), LightInputsHash(other, s));
}

TEST(LightCharts, ChartsBeyondTheTextureBudgetAreRefusedSoTheBakeGoesCoarser) {
  std::vector<TTriangle> scene;
  // Sixteen 20 x 20 floors, 30 apart along x, each at its own height. At a texel size of 0.05 each
  // needs 400 x 400 texels; at 0.25 it needs 80 x 80, 25 times fewer, which must fit.
  for (int i = 0; i < 16; ++i) AddFloor(scene, i * 30.0f, 0, i * 30.0f + 20, 20, static_cast<float>(i));
  TChartLayout layout;
  EXPECT_FALSE(LayOutCharts(scene, 0.05f, TLightmap::kMaxTextureBytes, layout));
  ASSERT_TRUE(LayOutCharts(scene, 0.25f, TLightmap::kMaxTextureBytes, layout));
  uint64_t bytes = 0;
  // Four bytes per texel are counted against the budget here.
  for (const TLightmapPage& p : layout.Pages) bytes += 4ull * p.Width * p.Height;
  EXPECT_LE(bytes, TLightmap::kMaxTextureBytes);
  // Every triangle's corners lie on its page, apart from every other chart.
  for (const TTriangleLight& t : layout.Triangles)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(t.U[k] >= 0 && t.U[k] <= 1 && t.V[k] >= 0 && t.V[k] <= 1);
}

class LightSettingsTest : public LevelDir {
 protected:
  TLightSettings Read(const std::string& text) {
    WriteFile(dir / "config.ini", text);
    // Each text is written to config.ini in the level directory and read as the map named yard,
    // which the logged lines must name.
    return ReadLightSettings(TIniFile(dir / "config.ini"), "yard");
  }
};

TEST_F(LightSettingsTest, BadValuesAreFixedOrRefusedWithALineNamingTheMapAndKey) {
  struct TCase {
    const char* Text;
    const char* Logged;  // "" for nothing
    std::function<void(const TLightSettings&)> Check;
  };
  // Each case gives the text, a phrase the log must hold ("" when nothing may be logged) and
  // checks on the result. In them the sun (3, -4, 0) normalises to x = 3 / 5 = 0.6, Strength -2
  // becomes 0, Angle 90 becomes 10, a sky r of 2 becomes 1 and a huge negative g becomes 0, and a
  // lamp count of 100000 is logged while one lamp is still read.
  const TCase cases[] = {
      {"[config]\nSkybox=x\n", "", [](const TLightSettings& s) { EXPECT_FALSE(s.Present); }},
      {"[Sun]\nx=0.3\ny=-1\nz=0.1\nr=0.93\ng=0.71\nb=0.6\nStrength=1.3\nAngle=0.7\n", "",
       [](const TLightSettings& s) { EXPECT_NEAR(s.Sun.Colour.g, 0.71f, 1e-6f); }},
      {"[Sun]\nx=1e40\ny=-1\nz=0\n", "Map yard: [Sun] x/y/z",
       [](const TLightSettings& s) { EXPECT_TRUE(s.Present && !s.Sun.On); }},
      {"[Sun]\nx=0\ny=0\nz=0\n", "[Sun] x/y/z", [](const TLightSettings& s) { EXPECT_FALSE(s.Sun.On); }},
      {"[Sun]\nx=3\ny=-4\nz=0\nStrength=-2\nAngle=90\n", "[Sun] Strength",
       [](const TLightSettings& s) {
         EXPECT_TRUE(s.Sun.On);
         EXPECT_NEAR(s.Sun.Direction.x, 0.6f, 1e-6f);
         EXPECT_EQ(s.Sun.Strength, 0);
         EXPECT_EQ(s.Sun.AngleDegrees, 10);
       }},
      {"[Lights]\nLamps=1\n[Lamp0]\nx=1\ny=2\nz=3\nRadius=-4\n", "[Lamp0] Radius",
       [](const TLightSettings& s) { EXPECT_TRUE(s.Lamps.empty()); }},
      {"[Lights]\nLamps=1\n[Lamp0]\nx=-1e300\n", "[Lamp0] x/y/z", [](const TLightSettings& s) { EXPECT_TRUE(s.Lamps.empty()); }},
      {"[Lights]\nLamps=100000\n[Lamp0]\nx=1\n", "[Lights] Lamps = 100000 is more than 64",
       [](const TLightSettings& s) { EXPECT_EQ(s.Lamps.size(), 1u); }},
      {"[Lights]\nTexelSize=0\n", "[Lights] TexelSize",
       [](const TLightSettings& s) { EXPECT_EQ(s.TexelSize, TLightSettings::kMinTexelSize); }},
      {"[Sky]\nr=2\ng=-1e300\nb=0.5\n", "[Sky] r",
       [](const TLightSettings& s) {
         EXPECT_EQ(s.Sky.r, 1);
         EXPECT_EQ(s.Sky.g, 0);
         EXPECT_EQ(s.Sky.b, 0.5f);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // The count before lets a case that must log nothing prove that no new line naming the map was
    // added.
    const int before = LogCount("Map yard:");
    const TLightSettings s = Read(c.Text);
    c.Check(s);
    if (*c.Logged)
      EXPECT_GE(LogCount(c.Logged), 1);
    else
      EXPECT_EQ(LogCount("Map yard:"), before);
  }
}

TLightmap SmallLightmap() {
  TLightmap m;
  m.InputsHash = 0x1122334455667788ull;
  m.TexelSize = 0.25f;
  m.BakeMilliseconds = 1234;
  m.BakeThreads = 2;
  // A 4 x 2 page with 24 bytes, three per texel; the grid is 2 x 1 x 1, hence two cells. Distinct
  // values in each section show any field that is read back wrong.
  m.Pages.push_back({4, 2, std::vector<uint8_t>(24, 7)});
  TTriangleLight t;
  t.U[1] = 1;
  t.V[2] = 0.5f;
  m.Triangles = {t, t};
  m.Grid.Origin = {1, 2, 3};
  m.Grid.Cell = 2;
  m.Grid.Nx = 2, m.Grid.Ny = 1, m.Grid.Nz = 1;
  m.Grid.Cells.resize(2);
  m.Grid.Cells[1].Ambient[0] = 9;
  return m;
}

TEST(LightFile, ReadsBackWhatWasWritten) {
  const std::vector<uint8_t> bytes = WriteLightmap(SmallLightmap());
  const TLightmap m = ReadLightmap(bytes.data(), bytes.size(), "x.light");
  EXPECT_EQ(m.InputsHash, 0x1122334455667788ull);
  EXPECT_EQ(m.BakeMilliseconds, 1234u);
  ASSERT_EQ(m.Pages.size(), 1u);
  EXPECT_EQ(m.Pages[0].Rgb, std::vector<uint8_t>(24, 7));
  ASSERT_EQ(m.Triangles.size(), 2u);
  EXPECT_EQ(m.Triangles[1].U[1], 1);
  EXPECT_EQ(m.Triangles[1].V[2], 0.5f);
  ASSERT_EQ(m.Grid.Cells.size(), 2u);
  EXPECT_EQ(m.Grid.Cells[1].Ambient[0], 9);
  // Writing what was read must give the very same bytes, so nothing is lost or changed either way.
  EXPECT_EQ(WriteLightmap(m), bytes);
}

TEST(LightFile, DamagedFilesAreRefusedWithTheFileAndOffset) {
  const std::vector<uint8_t> good = WriteLightmap(SmallLightmap());
  // Offsets into the good file: the page's header at 36, then its two 16-bit sides (which the "3 x
  // 2" and first "cut short" cases overwrite) and its 24 colour bytes; the grid follows two
  // triangles of 26 bytes each.
  const size_t pageAt = 36, triangleAt = pageAt + 4 + 24, gridAt = triangleAt + 2 * 26;
  struct TCase {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // The low byte is written first, as the file stores 16-bit values.
  auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto putFloat = [](std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); };
  // The two "cut short" cases differ: one claims a 2048 x 1024 page far larger than the bytes
  // left, the other drops the file's last 5 bytes.
  const TCase cases[] = {
      {"not a light file", [](auto& b) { b[0] = 'X'; }},
      {"of version", [](auto& b) { b[8] = 9; }},
      {"texel size", [&](auto& b) { putFloat(b, 20, -1); }},
      {"finite", [&](auto& b) { putFloat(b, 20, NAN); }},
      {"pages", [&](auto& b) { put16(b, 30, 17); }},
      {"a page of 3 x 2", [&](auto& b) { put16(b, pageAt, 3); }},
      {"cut short", [&](auto& b) { put16(b, pageAt, 2048), put16(b, pageAt + 2, 1024); }},
      {"a triangle on page 1", [&](auto& b) { put16(b, triangleAt, 1); }},
      {"outside its page", [&](auto& b) { putFloat(b, triangleAt + 2, 1.5f); }},
      {"cells", [&](auto& b) { put16(b, gridAt + 16, 60000), put16(b, gridAt + 18, 60000); }},
      {"empty side", [&](auto& b) { put16(b, gridAt + 16, 0); }},
      {"solid flag is 2", [&](auto& b) { b[gridAt + 22 + 9] = 2; }},
      {"cut short", [](auto& b) { b.resize(b.size() - 5); }},
      {"after the end mark", [](auto& b) { b.push_back(0); }},
  };
  // Each case damages its own copy of the good file; the reader must throw an ELightFileError
  // whose message names the file, the byte offset and the case's phrase, and a read that succeeds
  // fails the test.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = good;
    c.Damage(bytes);
    try {
      ReadLightmap(bytes.data(), bytes.size(), "maps/yard/map.light");
      ADD_FAILURE() << "read";
    } catch (const ELightFileError& e) {
      EXPECT_NE(std::string(e.what()).find("maps/yard/map.light at byte "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Name), std::string::npos) << e.what();
    }
  }
}

}  // namespace
