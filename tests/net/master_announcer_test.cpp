// When a public server's heartbeats go out (start, regular, players, map,
// end), on a clock of the test's own, and the names of its masters looked up
// on the resolver's thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/discovery.h"
#include "net/master_announcer.h"
#include "wire_peer.h"

namespace {

// One heartbeat the test saw: the master it went to and the test clock's value at the Poll that
// sent it.
struct TBeat {
  TServerAddress To;
  uint64_t At;
};

class MasterAnnouncerThread : public ::testing::Test {
 protected:
  // Moves the test clock to at and polls once. The player count is read live from players. Each
  // send is checked to carry EncodeHeartbeat's bytes and is recorded with this poll's time.
  void Poll(uint64_t at) {
    now = at;
    announcer.Poll(now, [this] { return players; }, [this](TServerAddress to, const std::string& bytes) {
      EXPECT_EQ(bytes, EncodeHeartbeat());
      beats.push_back({to, now});
    });
  }
  // Counts the heartbeats recorded at exactly at, so two masters beating at 2000 give 2.
  size_t BeatsAt(uint64_t at) const {
    size_t n = 0;
    for (const TBeat& b : beats) n += b.At == at;
    return n;
  }

  TMasterAnnouncer announcer;
  std::vector<TBeat> beats;
  uint64_t now = 0;
  int32_t players = 0;
};

}  // namespace

TEST_F(MasterAnnouncerThread, BeatsAtStartRegularlyOnPlayerChangesAtMostOnceAMinuteAndAtTheEnd) {
  ASSERT_NE(std::getenv(kDiscoveryLoopbackOnlyVariable), nullptr) << "the test binaries stay on this machine";
  announcer.Start({"127.0.0.1:5000", "127.0.0.2", "127.0.0.1:0", "10.1.2.3:5000"}, 0);
  // The start heartbeat goes out as each name is resolved, whenever that is.
  ASSERT_TRUE(Until([&] { Poll(0); }, [&] { return beats.size() == 2; }));
  EXPECT_TRUE(beats[0].To == (TServerAddress{0x7F000001, 5000}));
  EXPECT_TRUE(beats[1].To == (TServerAddress{0x7F000002, kDefaultMasterPort}));
  // Gives the resolver time to finish the two refused names, so a late heartbeat for them would
  // show at the next poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Poll(0);
  EXPECT_EQ(beats.size(), 2u) << "a bad name and one beyond this machine get nothing";

  beats.clear();
  Poll(1000);  // the count as it starts
  players = 1;
  Poll(2000);
  EXPECT_EQ(BeatsAt(2000), 2u) << "the first change is told at once";
  players = 2;
  Poll(3000);
  players = 1;  // changed and back: still a change
  Poll(4000);
  // The first change was told at 2000, so 61999 is 1 ms short of the minute and sends nothing; at
  // 62000 the changes since are told.
  Poll(61999);
  EXPECT_EQ(beats.size(), 2u) << "then at most once a minute";
  Poll(62000);
  EXPECT_EQ(BeatsAt(62000), 2u);
  // Players have stayed at 1 since the 62000 heartbeat, so the four heartbeats so far stay four.
  Poll(200000);
  EXPECT_EQ(beats.size(), 4u) << "no change, no heartbeat";
  Poll(announcer.IntervalMs);
  EXPECT_EQ(BeatsAt(announcer.IntervalMs), 2u) << "the regular heartbeat";

  beats.clear();
  announcer.Stop([&](TServerAddress to, const std::string& bytes) {
    EXPECT_EQ(bytes, EncodeHeartbeat());
    beats.push_back({to, 0});
  });
  EXPECT_EQ(beats.size(), 2u);
  // Even three intervals on, a stopped announcer sends nothing.
  Poll(announcer.IntervalMs * 3);
  EXPECT_EQ(beats.size(), 2u) << "nothing after the end";
}

TEST_F(MasterAnnouncerThread, AnotherMapBeatsAtTheNextPollWhateverTheGapAndCoversAPlayerChange) {
  announcer.Start({"127.0.0.1:5000"}, 0);
  ASSERT_TRUE(Until([&] { Poll(0); }, [&] { return beats.size() == 1; }));
  Poll(1000);
  players = 1;
  Poll(2000);  // the first change, told at once
  players = 2;
  Poll(3000);  // a second change waits for the minute...
  announcer.MapChanged();
  Poll(3001);
  EXPECT_EQ(BeatsAt(3001), 1u) << "...a map does not";
  announcer.MapChanged();
  Poll(3002);
  EXPECT_EQ(BeatsAt(3002), 1u) << "each map its own";
  // There are four beats: start, 2000, 3001 and 3002. The pending change from 3000 went out with
  // the map beat, so nothing is left for 62000.
  Poll(62000);
  EXPECT_EQ(beats.size(), 4u) << "the players' change went out with the map";
}

TEST(NameResolverThread, LooksUpOffTheCallersThreadWithABoundedQueue) {
  TNameResolver resolver;
  size_t queued = 0;
  // Twice the limit of names is asked for, and Request's bool is summed. Only kMaxQueued are
  // taken, because finished results not yet taken still fill the queue.
  for (size_t i = 0; i < 2 * TNameResolver::kMaxQueued; ++i) queued += resolver.Request("127.0.0.7:" + std::to_string(100 + i), 1);
  EXPECT_EQ(queued, TNameResolver::kMaxQueued) << "done but not taken counts too";
  std::vector<TNameResolver::TResult> results;
  ASSERT_TRUE(Until([&] {
    for (auto& r : resolver.Take()) results.push_back(r);
  }, [&] { return results.size() == queued; }));
  EXPECT_TRUE(results[0].Found);
  EXPECT_TRUE(results[0].Address == (TServerAddress{0x7F000007, 100}));

  // Port 65536 does not fit in 16 bits, yet the request is queued and comes back not found. The
  // bare name takes the given port, 27950.
  EXPECT_TRUE(resolver.Request("127.0.0.7:65536", 1));
  EXPECT_TRUE(resolver.Request("127.0.0.7", 27950));
  results.clear();
  ASSERT_TRUE(Until([&] {
    for (auto& r : resolver.Take()) results.push_back(r);
  }, [&] { return results.size() == 2; }));
  EXPECT_FALSE(results[0].Found);
  EXPECT_TRUE(results[1].Found);
  EXPECT_EQ(results[1].Address.Port, 27950);
}
