// Keeping a public server pleasant, seen from raw wire peers: a kicked
// player learns why and its place is free, a banned address is refused
// before any level message, also after the server restarts and until the
// ban ends, and a muted player's chat reaches nobody.
#include "game/server_commands.h"
#include "net_fixture.h"

#include <gtest/gtest.h>

namespace {

// Thirty-one minutes past now, one minute beyond the 30-minute ban, so the ban has surely ended
// once this clock is swapped in.
int64_t HalfAnHourLater() { return UnixSeconds() + 31 * 60; }

// The server fixture plus helpers that drive the console commands and read what raw peers were
// sent.
class AdminTest : public NetServerTest {
 protected:
  // Each printed text is joined to the earlier ones by a newline, so a command that prints several
  // lines yields one string. The check fails the test, naming the line, when RunServerCommand
  // returns false.
  std::string Run(const std::string& line) {
    std::string printed;
    EXPECT_TRUE(RunServerCommand(line, &settings, [&](const std::string& text) {
      printed += (printed.empty() ? "" : "\n") + text;
    }, "test")) << line;
    return printed;
  }
  // A fresh connection, read until the server closes it.
  std::vector<TWireMessage> Refused() {
    // The peer is drained until it is no longer open, so everything the server sent before closing
    // is returned and a test can check that nothing else came first.
    TWirePeer p(TCPPort());
    EXPECT_TRUE(PollUntil([&] {
      p.Drain();
      return !p.Open;
    }));
    return p.Received;
  }
  // Only code 5 messages count, with their three strings read as one text.
  static bool Said(const TWirePeer& p, const std::string& text) {
    for (const TWireMessage& m : p.Received)
      if (m.Code == 5 && (m.S[0] + m.S[1] + m.S[2]).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(AdminTest, AKickedPlayerLearnsTheReasonAndTheOthersPlayOn) {
  Serve();
  TWirePeer& bob = Join("Bob");
  TWirePeer& ann = Join("Ann", 1);
  // The slot number the commands print is this value minus one, as the expected kick text shows.
  const int32_t bobIndex = static_cast<int32_t>(bob.Find(7)->F[1]);
  EXPECT_EQ(Run("kick bob camping in the spawn all round"),
            "Kicked slot " + std::to_string(bobIndex - 1) + " \"Bob\" (127.0.0.1): camping in the spawn all round.");
  ASSERT_TRUE(PollUntil([&] { return !bob.Open; }));
  // The last message before the close is code 3: S[0] names the cause and S[1] plus S[2] carry the
  // reason.
  ASSERT_EQ(bob.Received.back().Code, 3);
  EXPECT_EQ(bob.Received.back().S[0], "kicked");
  EXPECT_EQ(bob.Received.back().S[1] + bob.Received.back().S[2], "camping in the spawn all round");
  // Ann stays connected, and afterwards the server counts one connection and Bob's old slot is
  // empty.
  ASSERT_TRUE(PollUntil([&] { return ann.CountOf(9) > 0; }));
  EXPECT_TRUE(ann.Open);
  EXPECT_EQ(Network->Server->ConnectedCount(), 1);
  EXPECT_FALSE(Network->Server->Slot(bobIndex - 1));
}

TEST_F(AdminTest, ABanRefusesTheAddressBeforeAnyLevelMessageAcrossARestartUntilItEnds) {
  // The path is set before Serve, so the ban is written to a file in the temporary directory,
  // which the restart loop below reads back.
  Network->Bans.Path = dir.Path() + "state/bans.txt";
  Serve();
  TWirePeer& bob = Join("Bob");
  EXPECT_EQ(Run("ban Bob 30 wallhack"), "Banned 127.0.0.1 for 30 minutes: wallhack (1 player sent away).");
  ASSERT_TRUE(PollUntil([&] { return !bob.Open; }));
  EXPECT_EQ(bob.Received.back().S[0], "banned 30");

  // Each round, a new connection gets exactly one message, the code 3 ban notice with its reason,
  // and no player is connected. The first round runs before any restart, the second after one.
  for (int run = 0; run < 2; ++run) {
    const std::vector<TWireMessage> got = Refused();
    ASSERT_EQ(got.size(), 1u) << "run " << run;
    EXPECT_EQ(got[0].Code, 3);
    EXPECT_EQ(got[0].S[0], "banned 30");
    EXPECT_EQ(got[0].S[1], "wallhack");
    EXPECT_EQ(Network->Server->ConnectedCount(), 0);
    // The server stops and starts again: the ban was read from its file.
    Network->Close();
    // A fresh list replaces the old one, so only the file can carry the ban into the next Serve.
    Network->Bans = TBanList{};
    Network->Bans.Path = dir.Path() + "state/bans.txt";
    Serve();
  }
  EXPECT_EQ(Run("banlist"), "127.0.0.1 for 30 more minutes: wallhack");

  // Thirty-one minutes on, the ban has ended: a new connection gets the level message naming
  // "arena", and banlist finds nothing.
  Network->Bans.Clock = HalfAnHourLater;
  TWirePeer& back = Connect();
  EXPECT_EQ(back.Find(2)->S[0], "arena");
  EXPECT_EQ(Run("banlist"), "No address is banned.");
}

TEST_F(AdminTest, AMutedPlayersChatReachesNobodyUntilUnmuted) {
  Serve();
  TWirePeer& bob = Join("Bob");
  TWirePeer& ann = Join("Ann", 1);
  Run("mute bob 5");
  ASSERT_TRUE(PollUntil([&] { return Said(bob, "You are muted for 5 minutes"); }));
  // While Bob is muted, his chat is answered only to him, with the muted notice, and Ann never
  // receives it.
  bob.Send(Wire(2, "", "buy my gold"));
  ASSERT_TRUE(PollUntil([&] { return Said(bob, "You are muted: nobody reads your chat."); }));
  EXPECT_FALSE(Said(ann, "buy my gold"));

  EXPECT_NE(Run("unmute Bob").find("Unmuted"), std::string::npos);
  bob.Send(Wire(2, "", "sorry"));
  // After the unmute, the same kind of message reaches Ann, prefixed with the sender's name.
  ASSERT_TRUE(PollUntil([&] { return Said(ann, "<>Bob: sorry"); }));
}

TEST_F(AdminTest, ANameThatFitsSeveralOrNoneAndABadRangeAreRefusedWithTheReason) {
  Serve();
  Join("Bob");
  Join("Bobby", 1);
  // Names match regardless of case, so "bob" finds "Bob". A prefix that fits two players asks for
  // the slot. A prefix over 32 and a length above 5270400 minutes are refused. A ban with no
  // length lasts for good, and its range loses its host bits.
  const std::pair<const char*, const char*> cases[] = {
      {"kick", "Name a player by slot or name (status lists them)."},
      {"kick bo", "Several players match \"bo\": slot 0 \"Bob\", slot 1 \"Bobby\"; give the slot."},
      {"mute carl", "No player is called \"carl\"."},
      {"kick 7", "No player in slot 7."},
      {"ban 1.2.3.4/40", "Not an address or range: 1.2.3.4/40 (a.b.c.d or a.b.c.d/0..32)."},
      {"ban 10.1.2.3/8 99999999", "A ban lasts 0 (for good) to 5270400 minutes."},
      {"unban 9.9.9.9", "9.9.9.9 is not banned (banlist lists the bans)."},
      {"unmute bob", "slot 0 \"Bob\" (127.0.0.1) is not muted."},
      {"ban 10.1.2.3/8", "Banned 10.0.0.0/8 for good (0 players sent away)."},
      {"banlist", "10.0.0.0/8 for good"},
      {"unban 10.0.0.0/8", "Unbanned 10.0.0.0/8."},
  };
  for (const auto& [line, answer] : cases) EXPECT_EQ(Run(line), answer) << line;
  EXPECT_EQ(Network->Server->ConnectedCount(), 2);
}
