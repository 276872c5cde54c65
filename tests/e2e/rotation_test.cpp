// A dedicated server's map rotation with a raw wire peer: two rounds on the
// first map, the last one announced, then the peer and the bots on the next
// map, which getinfo names and a master hears of at once; nextmap and map at
// the server's input, and a rotation naming a map that does not exist
// refused at the start.
#include <gtest/gtest.h>

#include "../net/oob_socket.h"
#include "../net/wire_peer.h"
#include "dedicated_process.h"
#include "net/server_query.h"

namespace {

// The messages of code from the peer's n-th one on, once count of them came.
bool WaitFor(TWirePeer& peer, uint8_t code, int count, int timeoutMs) {
  return Until([&] { peer.Drain(); }, [&] { return peer.CountOf(code) >= count || !peer.Open; }, timeoutMs);
}

const TWireMessage& Last(const TWirePeer& peer, uint8_t code) {
  for (auto it = peer.Received.rbegin(); it != peer.Received.rend(); ++it)
    if (it->Code == code) return *it;
  static const TWireMessage none;
  return none;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Ready with the peer's UDP port: the handshake of a level.
void Ready(TWirePeer& peer) {
  TWireMessage ready = Wire(kReady, kNetRevision);
  ready.F[0] = peer.UDPPort;
  peer.Send(ready);
}

}  // namespace

TEST(MapRotation, PlayersAndBotsGoOnToTheNextMapWhichQueriesAndTheMasterHearOfAtOnce) {
  TOutOfBandSocket master;
  TDedicatedProcess server({"--tcpport", "0", "--udpport", "0", "--discoveryport", "0", "--bots", "2", "--maps",
                            "arena,depot", "--maprounds", "2", "--roundtime", "2", "--master",
                            "127.0.0.1:" + std::to_string(master.Address.Port)});
  ASSERT_TRUE(server.WaitForOutput("type help for the commands")) << server.Output();
  TWirePeer peer(server.TCPPort());
  ASSERT_TRUE(WaitFor(peer, kStartLevel, 1, 5000));
  EXPECT_EQ(Last(peer, kStartLevel).S[0], "arena");
  Ready(peer);
  ASSERT_TRUE(WaitFor(peer, kStartInfo, 1, 5000));
  const float me = Last(peer, kStartInfo).F[1];

  // Rounds of two seconds and their pauses: the second is announced as the last.
  ASSERT_TRUE(WaitFor(peer, kStartLevel, 2, 60000)) << server.Output();
  EXPECT_EQ(Last(peer, kStartLevel).S[0], "depot");
  bool announced = false;
  for (const TWireMessage& m : peer.Received)
    announced |= m.Code == kChat && (m.S[0] + m.S[1] + m.S[2]).find("Last round on arena; next map: depot") !=
                                        std::string::npos;
  EXPECT_TRUE(announced) << server.Output();
  TOutOfBandSocket browser;
  browser.Send(EncodeServerQuery(TQueryKind::Info, "r1"), server.UDPPort());
  std::string answer;
  ASSERT_TRUE(Until([] {}, [&] { return browser.Receive(answer); }, 3000));
  EXPECT_NE(answer.find("\\mapname\\depot"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\\bots\\2"), std::string::npos) << answer;
  // Not at the next regular heartbeat, minutes away.
  EXPECT_TRUE(server.WaitForOutput("Heartbeat (map) to 127.0.0.1", 5000)) << server.Output();

  // The peer joins the new level as it joined the first, in its own place.
  Ready(peer);
  ASSERT_TRUE(WaitFor(peer, kStartInfo, 2, 5000));
  EXPECT_EQ(Last(peer, kStartInfo).F[1], me);
  EXPECT_EQ(Last(peer, kStartInfo).F[0], 4.0f) << "character 0, the two bots and the peer";

  server.Input("map nowhere");
  ASSERT_TRUE(server.WaitForOutput("Unknown map: nowhere; the maps: arena, compound, depot, tower"));
  server.Input("nextmap");
  ASSERT_TRUE(WaitFor(peer, kStartLevel, 3, 10000));
  EXPECT_EQ(Last(peer, kStartLevel).S[0], "arena");
  server.Input("map tower");
  ASSERT_TRUE(WaitFor(peer, kStartLevel, 4, 10000));
  EXPECT_EQ(Last(peer, kStartLevel).S[0], "tower");
  EXPECT_TRUE(peer.Open);
  EXPECT_TRUE(Until([] {}, [&] { return Occurrences(server.Output(), "Heartbeat (map)") == 3; }, 5000))
      << "nextmap and map are heard of too\n" << server.Output();
}

TEST(MapRotation, AMapThatDoesNotExistIsRefusedAtTheStart) {
  TDedicatedProcess server({"--tcpport", "0", "--udpport", "0", "--maps", "arena,nowhere", "--maprounds", "1"});
  EXPECT_EQ(server.WaitForExit(), 1);
  EXPECT_NE(server.Output().find("Map not found: \"nowhere\""), std::string::npos) << server.Output();
}
