// The sky fills every direction: on each map the New Game list offers, from a
// spawn point, the game's own projection, camera and scene turn through the
// whole circle at pitches up to the limits, at the clipping planes' extremes
// and at a narrow and a wide screen, and no pixel keeps the clear colour.
#include "core/ini_file.h"
#include "driven_game.h"
#include "../frontend/front_fixture.h"
#include "../frontend/screen_picture.h"
#include "world/level.h"

#include <array>
#include <memory>
#include <sstream>

namespace {

// A colour neither sky nor walls have: a pixel left so is a hole in both.
constexpr uint8_t kHole[3] = {255, 0, 255};

std::vector<std::string> ShippedMaps() {
  TIniFile list("data/maps/config.ini");
  std::vector<std::string> maps;
  for (int i = 0, n = list.ReadInteger("config", "maps", 0); i < n; ++i)
    maps.push_back(list.ReadString("config", "map" + std::to_string(i), ""));
  return maps;
}

class SkyTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    driven = std::make_unique<TDrivenGame>();
    UseStartGLState();
    glClearColor(kHole[0] / 255.0f, kHole[1] / 255.0f, kHole[2] / 255.0f, 1);
  }
  void TearDown() override {
    driven.reset();
    glClearColor(0, 0, 0, 1);
    SetScreen(800, 600);
    glViewport(0, 0, 800, 600);
    FrontTest::TearDown();
  }
  // Pixels of the clear colour in a frame drawn as Tgame::DrawFrame does,
  // on the projection the GUI pass left.
  static int Holes(const TCamPose& pose, int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    TCam::Apply(pose, 0);
    Game->DrawScene();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int holes = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
      holes += rgb[i] == kHole[0] && rgb[i + 1] == kHole[1] && rgb[i + 2] == kHole[2];
    return holes;
  }

  std::unique_ptr<TDrivenGame> driven;
};

TEST_F(SkyTest, FillsEveryDirectionAtEveryClippingAndAspect) {
  using M = TMiscConfig;
  const std::pair<float, float> clippings[] = {{M::kMinNearClipping, M::kMinFarClipping},
                                               {M::kMinNearClipping, M::kMaxFarClipping},
                                               {M::kMaxNearClipping, M::kMinFarClipping},
                                               {M::kMaxNearClipping, M::kMaxFarClipping},
                                               {M::kDefaultNearClipping, M::kDefaultFarClipping}};
  const std::pair<int, int> screens[] = {{64, 48}, {128, 40}};
  TMiscConfig& misc = *GameVars->Misc;
  const float nearBefore = misc.NearClipping, farBefore = misc.FarClipping;
  const std::vector<std::string> maps = ShippedMaps();
  ASSERT_GE(maps.size(), 2u);
  for (const std::string& map : maps) {
    Game->StartLevel(map);
    ASSERT_TRUE(Game->Level && Characters) << map;
    TCharacter& player = *Characters->LocalCharacter;
    const TVec3 spawn = Game->Level->TerSpawns.at(0);
    player.SetPosition(spawn.x, spawn.y, spawn.z);
    for (auto [nearPlane, farPlane] : clippings)
      for (auto [width, height] : screens) {
        misc.NearClipping = nearPlane;
        misc.FarClipping = farPlane;
        SetScreen(width, height);
        GUIAdd->Draw();  // leaves the game's perspective for these settings
        glViewport(0, 0, width, height);
        std::ostringstream holes;
        for (int pitch = -80; pitch <= 80; pitch += 20)
          for (int yaw = 0; yaw < 360; yaw += 15) {
            int n = Holes(TCamPose{player.Position(), player.HeadSphere.Centre.y, float(yaw), float(pitch)}, width,
                          height);
            if (n) holes << " yaw " << yaw << " pitch " << pitch << ": " << n << ";";
          }
        EXPECT_EQ(holes.str(), "") << map << ", clipping " << nearPlane << " to " << farPlane << ", " << width << "x"
                                   << height;
      }
    Game->EndLevel();
  }
  misc.NearClipping = nearBefore;
  misc.FarClipping = farBefore;
}

// Where two faces of the sky meet no line shows: every map's sky, at eight
// headings and three pitches on a 1920 x 1080 screen, has no column that is
// darker or lighter than its two neighbours on average down the whole screen.
// A seam there was a few levels out and a pixel wide, so it is the mean of the
// difference that tells it from the clouds, not any one pixel. (Rows are not
// asked: the horizon painted on the sky's sides is a row of its own.) The sky
// is drawn around the eye, so one spawn of a map stands for all of them.
TEST_F(SkyTest, NoSeamWhereTheSkysFacesMeet) {
  SetScreen(1920, 1080);
  // Each column's sum down the screen, per channel. How far a column lies
  // from the middle of its two neighbours is linear in the pixels, so these
  // sums tell it in one pass over the picture.
  auto columnSums = [](const TPicture& p) {
    std::vector<std::array<double, 3>> sums(static_cast<size_t>(p.W));
    const uint8_t* px = p.Rgb.data();
    for (int y = 0; y < p.H; ++y)
      for (auto& column : sums)
        for (double& channel : column) channel += *px++;
    return sums;
  };
  // How far column x lies from the middle of its neighbours on either side:
  // the largest mean over the three channels.
  auto seam = [](const std::vector<std::array<double, 3>>& sums, int x, int height) {
    double most = 0;
    for (int k = 0; k < 3; ++k)
      most = std::max(most, std::abs(sums[x][k] - (sums[x - 1][k] + sums[x + 1][k]) / 2));
    return most / height;
  };
  for (const std::string& map : ShippedMaps()) {
    Game->StartLevel(map);
    ASSERT_TRUE(Game->Level) << map;
    GUIAdd->Draw();  // the game's perspective for this screen
    std::ostringstream seams;
    for (int pitch : {-30, 0, 30})
      for (int yaw = 0; yaw < 360; yaw += 45) {
        const TCamPose pose{Characters->LocalCharacter->Position(), 0, float(yaw), float(pitch)};
        const TPicture p = DrawPicture([&] {
          glMatrixMode(GL_PROJECTION);
          glPushMatrix();
          glMatrixMode(GL_MODELVIEW);
          TCam::Apply(pose, 0);
          Game->Level->RenderSky();
          glMatrixMode(GL_PROJECTION);
          glPopMatrix();
          glMatrixMode(GL_MODELVIEW);
        });
        // Clouds and gradients stay within a tenth of a level on average; a seam was 0.4 to 1.3.
        const auto sums = columnSums(p);
        for (int x = 1; x + 1 < p.W; ++x)
          if (const double d = seam(sums, x, p.H); d > 0.25)
            seams << " yaw " << yaw << " pitch " << pitch << ": column " << x << " by " << d << ";";
      }
    EXPECT_EQ(seams.str(), "") << map;
    Game->EndLevel();
  }
}

}  // namespace
