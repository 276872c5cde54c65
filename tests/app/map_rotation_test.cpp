// The map rotation's count: rounds with players (not the one a level ends as
// it starts), minutes that let the round under way finish, the last round
// announced, and a map that cannot be loaded played another turn.
#include "app/map_rotation.h"

#include <gtest/gtest.h>

namespace {

struct TRotationRig {
  std::vector<std::string> switched, told;
  bool loads = true;
  TMapRotation Make(int32_t rounds, int32_t minutes) {
    TRotationHooks hooks;
    hooks.SwitchMap = [this](const std::string& map) {
      switched.push_back(map);
      return loads;
    };
    hooks.Tell = [this](const std::string& text) { told.push_back(text); };
    return TMapRotation({"arena", "depot", "tower"}, rounds, minutes, "depot", hooks);
  }
};

}  // namespace

TEST(MapRotation, RoundsWithPlayersCountAndTheLastIsAnnounced) {
  TRotationRig rig;
  TMapRotation rotation = rig.Make(2, 0);
  rotation.Started(0, "depot");
  // A round a level ends before anybody is placed, and an empty one, count for nothing.
  rotation.Frame(10, 1, false);
  rotation.Frame(20, 2, false);
  EXPECT_TRUE(rig.told.empty());
  rotation.Frame(25, 2, true);
  rotation.Frame(30, 3, false);
  ASSERT_EQ(rig.told.size(), 1u);
  EXPECT_EQ(rig.told[0], "Last round on depot; next map: tower");
  EXPECT_TRUE(rig.switched.empty());
  rotation.Frame(35, 3, true);
  rotation.Frame(40, 4, false);
  EXPECT_EQ(rig.switched, std::vector<std::string>{"tower"});
  // The new level counts its rounds from nothing; after tower comes arena.
  for (uint32_t ended : {0u, 1u, 1u, 2u}) rotation.Frame(50 + ended, ended, ended != 2);
  EXPECT_EQ(rig.switched, (std::vector<std::string>{"tower", "arena"}));
}

// The dedicated server's order: a level's first frame already shows the round
// it ended as it started, and the next under way with players in it.
TEST(MapRotation, TheRoundALevelEndsAsItStartsIsNoRoundPlayedEvenWithOneRoundAMap) {
  TRotationRig rig;
  TMapRotation rotation = rig.Make(1, 0);
  rotation.Started(0, "depot");
  rotation.Frame(10, 1, true);
  EXPECT_TRUE(rig.switched.empty());
  rotation.Frame(20, 2, false);
  rotation.Frame(30, 1, true);  // tower's first frame
  rotation.Frame(40, 1, true);
  EXPECT_EQ(rig.switched, std::vector<std::string>{"tower"});
  rotation.Frame(50, 2, false);
  EXPECT_EQ(rig.switched, (std::vector<std::string>{"tower", "arena"}));
}

TEST(MapRotation, MinutesLetTheRoundFinishAndAMapThatWillNotLoadPlaysAgain) {
  TRotationRig rig;
  TMapRotation rotation = rig.Make(0, 1);
  rotation.Started(1000, "depot");
  rotation.Frame(40000, 0, true);
  rotation.Frame(50000, 1, false);
  EXPECT_TRUE(rig.told.empty());
  rotation.Frame(61000, 1, true);  // the minute is up mid-round
  EXPECT_EQ(rig.told.size(), 1u);
  EXPECT_TRUE(rig.switched.empty());
  rig.loads = false;
  rotation.Frame(62000, 2, false);
  EXPECT_EQ(rig.switched, std::vector<std::string>{"tower"});
  EXPECT_EQ(rotation.Next(), "tower") << "still on depot";
  rotation.Frame(63000, 0, false);
  EXPECT_EQ(rig.switched.size(), 1u) << "depot plays a whole minute again";
  rig.loads = true;
  EXPECT_TRUE(rotation.Advance(64000));  // nextmap
  EXPECT_EQ(rotation.Next(), "arena");
  rotation.Stop();
  EXPECT_FALSE(rotation.Active());
}
