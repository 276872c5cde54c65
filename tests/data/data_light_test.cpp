// The shipped maps' baked light as the data build left it: every listed map
// has a current map.light within the texture budget, the named shadows fall
// where the map's places are, corners are darker than open walls, flat walls
// show no seam, and the pictures of every map are drawn lit. Set
// GRIMVALE_DATA_SHOTS to a directory to keep the pictures.
#include "data_tree.h"
#include "light_probe.h"
#include "test_support.h"

#include "core/binary_file.h"
#include "core/ini_file.h"
#include "core/logger.h"
#include "core/paths.h"
#include "world/level.h"
#include "world/lightmap_bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// A shipped map's level and light, read from the build's data tree.
struct TShipped {
  TOctree Octree;
  TLightmap Lightmap;
  TLightSettings Settings;
  explicit TShipped(const std::string& map) {
    const std::string dir = BinDir() + "/data/maps/" + map + "/";
    TBinaryFile file(dir + "map.lvl", false);
    EXPECT_EQ(ReadLevelFile(file, Octree), "");
    Settings = ReadLightSettings(TIniFile(dir + "config.ini"), map);
    Lightmap = LoadLightmapFile(dir + "map.light");
  }
  float At(TVec3 p, TVec3 n = {0, 1, 0}) const { return TLightProbe(Octree, Lightmap).At(p, n); }
};

TEST(ShippedLight, EveryListedMapIsBakedForItsLevelWithinTheBudget) {
  for (const std::string& map : ListedMaps()) {
    SCOPED_TRACE(map);
    const TShipped s(map);
    EXPECT_TRUE(s.Settings.Present);
    EXPECT_EQ(s.Lightmap.InputsHash, LightInputsHash(s.Octree, s.Settings)) << "outdated";
    EXPECT_EQ(s.Lightmap.Triangles.size(), static_cast<size_t>(s.Octree.TotalTriangles()));
    EXPECT_LE(s.Lightmap.TextureBytes(), TLightmap::kMaxTextureBytes);
    EXPECT_FALSE(s.Lightmap.Grid.Empty());
  }
}

// A point in a named shadow and one in the sun on the same material a few
// metres away; the shadow at least 35% darker.
TEST(ShippedLight, NamedShadowsFallWhereThePlacesAre) {
  struct TCase {
    const char* Map;
    const char* Shadow;
    TVec3 Shaded, Sunlit;
  };
  const TCase cases[] = {
      {"depot", "the canopy's on the dock", {0, 1.2f, 20}, {-48, 0.6f, 20}},
      {"depot", "a container's on the asphalt", {41, 0, 1.6f}, {41, 0, -3}},
      {"arena", "a pillar's on the floor", {11.8f, 0, 11.2f}, {11.8f, 0, 7}},
      {"tower", "a crate's on the cobbles", {-25, 0, -20.3f}, {-25, 0, -23}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Map) + ": " + c.Shadow);
    const TShipped s(c.Map);
    const float shaded = s.At(c.Shaded), sunlit = s.At(c.Sunlit);
    EXPECT_GT(sunlit, 0.5f);
    EXPECT_LE(shaded, 0.65f * sunlit) << shaded << " against " << sunlit;
  }
}

// A wall at its inside corner, against the same wall 2 m along, and the
// brightness across the diagonal of a flat wall's two triangles.
TEST(ShippedLight, InsideCornersAreDarkerAndFlatWallsShowNoSeam) {
  const TShipped arena("arena");
  const TVec3 east{1, 0, 0};  // the west wall's face, looking into the arena
  const float corner = arena.At({-20, 2, -19.95f}, east), open = arena.At({-20, 2, -17.95f}, east);
  EXPECT_LE(corner, 0.85f * open) << corner << " against " << open;

  // The arena's south wall: one quad from (-20, 0) to (20, 5) facing +z.
  const TVec3 north{0, 0, 1};
  for (float t : {0.25f, 0.5f, 0.75f}) {
    const TVec3 a{-20 + 40 * t + 0.04f, 5 * t - 0.04f, -20}, b{-20 + 40 * t - 0.04f, 5 * t + 0.04f, -20};
    const float la = arena.At(a, north), lb = arena.At(b, north);
    EXPECT_NEAR(la, lb, 0.03f * std::max(la, lb)) << "at " << t;
  }
}

// The game's own use of map.light: taken when current, baked again (and
// written back) when missing, damaged or outdated, never read by a map
// without lights, a level loaded unlit or a dedicated server's level.
class LevelLight : public TScratchTree {
 protected:
  LevelLight() : TScratchTree(64, 64) {}
  static std::string Log() {
    Logger->Flush();
    return ReadFile(Logger->LogPath());
  }
};

TEST_F(LevelLight, IsTakenWhenCurrentAndBakedAgainWhenNot) {
  const std::string light = "data/maps/arena/map.light";
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    const char* Logged;  // "" when nothing is baked
  };
  const TCase cases[] = {
      {"current", [] {}, ""},
      {"missing", [&] { std::filesystem::remove(light); }, "map.light is missing; baking the light"},
      {"damaged", [&] { std::filesystem::resize_file(light, 100); }, "map.light is damaged (data"},
      {"outdated", [&] {
         TIniFile ini("data/maps/arena/config.ini");
         ini.WriteFloat("Sun", "Strength", 0.5);
       },
       "map.light is outdated; baking the light"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all("data/maps/arena");
    CopyMap("arena");
    c.Change();
    const size_t start = Log().size();
    {
      TLevel level("arena", true);
      EXPECT_TRUE(level.Octree->Lit());
      EXPECT_NE(level.LightGrid(), nullptr);
    }
    const std::string log = Log().substr(start);
    if (*c.Logged) {
      EXPECT_NE(log.find(c.Logged), std::string::npos) << log;
      // Written back: the next start takes it as it is.
      const size_t again = Log().size();
      TLevel level("arena", true);
      EXPECT_EQ(Log().substr(again).find("baking"), std::string::npos);
    } else {
      EXPECT_EQ(log.find("baking"), std::string::npos) << log;
    }
  }
}

TEST_F(LevelLight, IsLeftAloneWithoutLightsUnlitOrOnADedicatedServer) {
  CopyMap("arena");
  std::filesystem::remove("data/maps/arena/map.light");
  {
    TLevel unlit("arena", true, false);
    EXPECT_FALSE(unlit.Octree->Lit());
    TLevel server("arena", false);
    server.LoadData();
    EXPECT_EQ(server.LightGrid(), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists("data/maps/arena/map.light"));
  // A map without light sections keeps the fixed light.
  WriteFile("data/maps/arena/config.ini", "[config]\nSkybox=default\n");
  TLevel plain("arena", true);
  EXPECT_FALSE(plain.Octree->Lit());
  EXPECT_FALSE(std::filesystem::exists("data/maps/arena/map.light"));
}

}  // namespace
