// A server closed by a password and an admin who proves theirs, seen from
// raw wire peers that compute the keyed hash themselves and from the game's
// own client: the right proof, a wrong one, none, a replayed one, and the
// limit on wrong attempts; a session that wants a password asks for it and
// joins again with the answer.
#include "net/client.h"
#include "net/network.h"
#include "net/server_query.h"
#include "net_fixture.h"

#include <gtest/gtest.h>

namespace {

class PasswordTest : public NetServerTest {
 protected:
  // The challenge of the newest message 27 past `after` messages, once it came.
  std::string NextChallenge(TWirePeer& p, size_t after, const std::string& kind) {
    std::string challenge;
    EXPECT_TRUE(PollUntil([&] {
      for (size_t i = after; i < p.Received.size(); ++i)
        if (p.Received[i].Code == 27 && p.Received[i].S[2] == kind) challenge = p.Received[i].S[0] + p.Received[i].S[1];
      return !challenge.empty() || !p.Open;
    }));
    return challenge;
  }
  // A connection answering the join challenge with proof(challenge); what it got until the server closed
  // it or told it the level.
  std::vector<TWireMessage> Attempt(const std::function<std::string(const std::string&)>& proof) {
    peers.push_back(std::make_unique<TWirePeer>(TCPPort()));
    TWirePeer& p = *peers.back();
    const int32_t before = Network->Server->ConnectedCount();
    const std::string challenge = NextChallenge(p, 0, "join");
    if (!challenge.empty() && p.Open) {
      EXPECT_EQ(challenge.size(), 48u);
      EXPECT_EQ(Network->Server->ConnectedCount(), before);  // no slot before the proof
      const std::string answer = proof(challenge);
      if (!answer.empty()) p.Send(ProofMessage(answer));
    }
    EXPECT_TRUE(PollUntil([&] { return !p.Open || p.Find(2) != nullptr; }, 5000));
    return p.Received;
  }
  static bool Chatted(const std::vector<TWireMessage>& got, const std::string& text) {
    for (const TWireMessage& m : got)
      if (m.Code == 5 && (m.S[0] + m.S[1] + m.S[2]).find(text) != std::string::npos) return true;
    return false;
  }
  static std::string FarewellOf(const std::vector<TWireMessage>& got) {
    return !got.empty() && got.back().Code == 3 ? got.back().S[0] : "none";
  }
};

}  // namespace

TEST_F(PasswordTest, OnlyTheRightProofOfAFreshChallengeLetsAConnectionIn) {
  Serve();
  Network->Server->Password = "open-Sesame";
  Network->Server->ProofTimeoutMs = 300;
  const std::string needpass = EncodeInfoResponse(Network->DescribeStatus(false), "");
  EXPECT_NE(needpass.find("\\needpass\\1"), std::string::npos);

  std::string first;
  const std::vector<TWireMessage> right = Attempt([&](const std::string& c) {
    first = c;
    return WireProof("open-Sesame", "join", c);
  });
  ASSERT_NE(right.back().Code, 3);
  EXPECT_EQ(right.back().Code, 2);
  EXPECT_EQ(Network->Server->ConnectedCount(), 1);

  // The proof of another kind, a case away, or of the last challenge is no proof.
  const std::function<std::string(const std::string&)> wrong[] = {
      [](const std::string& c) { return WireProof("open-Sesame", "admin", c); },
      [](const std::string& c) { return WireProof("open-sesame", "join", c); },
      [&](const std::string&) { return WireProof("open-Sesame", "join", first); },
  };
  for (const auto& proof : wrong) {
    const std::vector<TWireMessage> got = Attempt(proof);
    EXPECT_EQ(FarewellOf(got), "password");
    for (const TWireMessage& m : got) EXPECT_NE(m.Code, 2);
  }
  // A client of an older revision never answers; it is told in a chat line.
  const std::vector<TWireMessage> silent = Attempt([](const std::string&) { return ""; });
  EXPECT_TRUE(Chatted(silent, "This server needs a password: a newer version of the game can give it."));
  EXPECT_EQ(FarewellOf(silent), "password");
  EXPECT_EQ(Network->Server->ConnectedCount(), 1);
}

TEST_F(PasswordTest, FiveWrongPasswordsAMinuteAndTheAddressWaitsEvenWithTheRightOne) {
  Serve();
  Network->Server->Password = "hunter22";
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(FarewellOf(Attempt([](const std::string& c) { return WireProof("hunter2", "join", c); })), "password");
  const std::vector<TWireMessage> refused = Attempt([](const std::string& c) { return WireProof("hunter22", "join", c); });
  ASSERT_EQ(refused.size(), 1u);  // no challenge: the proof is not even asked for
  EXPECT_EQ(refused[0].S[0], "password wait");
  EXPECT_EQ(Network->Server->ConnectedCount(), 0);
}

TEST_F(PasswordTest, TheGamesClientProvesThePasswordItWasGivenAndNamesWhatWentWrong) {
  Serve();
  Network->Server->Password = "p4ss";
  TPacketCollector packets(10000);
  const std::pair<const char*, const char*> cases[] = {
      {"p4ss", ""}, {"pass", "Wrong password."}, {"", kPasswordNeeded}};
  for (const auto& [password, error] : cases) {
    ASSERT_TRUE(PollUntil([&] { return Network->Server->ConnectedCount() == 0; }));  // the last one has gone
    TClient client("127.0.0.1", TCPPort(), UDPPort(), "Alice");
    client.Password = password;
    std::string failed;
    ASSERT_TRUE(client.Open(packets, failed)) << failed;
    const bool ended = Until([&] {
      Poll();
      failed = client.Poll(nullptr);
    }, [&] { return !failed.empty() || Network->Server->ConnectedCount() == 1; }, 5000);
    EXPECT_TRUE(ended) << password;
    EXPECT_EQ(failed, error) << password;
    EXPECT_EQ(client.PasswordWanted, !failed.empty()) << password;
  }
}

// The session a player's windows see: asked for the password instead of an
// error, and joining the same server again with what the player typed.
TEST_F(PasswordTest, ASessionThatWantsAPasswordAsksForItAndJoinsAgainWithTheAnswer) {
  Serve();
  Network->Server->Password = "p4ss";
  TNetwork player;
  std::vector<std::string> asked, errors;
  player.OnPasswordWanted = [&](const std::string& server, bool wrong) {
    asked.push_back(server + (wrong ? " wrong" : " none"));
  };
  player.OnError = [&](const std::string& message, const std::string&) { errors.push_back(message); };
  auto pollBoth = [&](const std::function<bool()>& done) {
    return Until([&] {
      Poll();
      player.Poll();
    }, done, 5000);
  };
  const std::string at = "127.0.0.1:" + std::to_string(TCPPort());
  player.Connect("127.0.0.1", TCPPort(), UDPPort(), "Alice");
  ASSERT_TRUE(pollBoth([&] { return !asked.empty(); }));
  EXPECT_EQ(asked.back(), at + " none");
  EXPECT_FALSE(player.IsClient);
  ASSERT_TRUE(player.Rejoin("pass"));
  ASSERT_TRUE(pollBoth([&] { return asked.size() == 2; }));
  EXPECT_EQ(asked.back(), at + " wrong");
  ASSERT_TRUE(player.Rejoin("p4ss"));
  EXPECT_TRUE(pollBoth([&] { return Network->Server->ConnectedCount() == 1; }));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(player.Client->Password, "p4ss");
  // Only the server last asked about is joined again, and only until another session starts.
  player.Close();
  EXPECT_FALSE(player.Rejoin("p4ss"));
  // Too many wrong ones are no question the player could answer: an error,
  // as before. One was wrong already; four more, then the address waits.
  player.JoinPassword = "guess";
  for (int i = 0; i < 5; ++i) {
    const size_t before = asked.size() + errors.size();
    player.Connect("127.0.0.1", TCPPort(), UDPPort(), "Alice");
    ASSERT_TRUE(pollBoth([&] { return asked.size() + errors.size() > before; }));
  }
  EXPECT_EQ(asked.size(), 6u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.back(), "Too many wrong passwords from this address: try again in a minute.");
}

TEST_F(PasswordTest, AnAdminProvesAFreshChallengeOnceAndWrongGuessesRunOut) {
  Serve();
  Network->Server->AdminPassword = "b0ss";
  TWirePeer& bob = Join("Bob");
  bob.Send(Wire(10, "status"));
  ASSERT_TRUE(PollUntil([&] { return Chatted(bob.Received, "Only an admin runs server commands"); }));

  bob.Send(Wire(9));
  const std::string first = NextChallenge(bob, 0, "admin");
  bob.Send(ProofMessage(WireProof("boss", "admin", first)));
  ASSERT_TRUE(PollUntil([&] { return Chatted(bob.Received, "Wrong admin password."); }));
  // The right answer to a challenge already used is refused: each login has its own.
  size_t seen = bob.Received.size();
  bob.Send(Wire(9));
  const std::string second = NextChallenge(bob, seen, "admin");
  EXPECT_NE(second, first);
  bob.Send(ProofMessage(WireProof("b0ss", "admin", first)));
  seen = bob.Received.size();
  ASSERT_TRUE(PollUntil([&] {
    return std::count_if(bob.Received.begin() + static_cast<long>(seen), bob.Received.end(),
                         [](const TWireMessage& m) { return m.Code == 5; }) > 0;
  }));
  EXPECT_FALSE(Network->Server->Slot(0)->Admin);

  seen = bob.Received.size();
  bob.Send(Wire(9));
  bob.Send(ProofMessage(WireProof("b0ss", "admin", NextChallenge(bob, seen, "admin"))));
  ASSERT_TRUE(PollUntil([&] { return Chatted(bob.Received, "You are an admin"); }));
  bob.Send(Wire(10, "status"));
  ASSERT_TRUE(PollUntil([&] { return Chatted(bob.Received, "Server \"Arena Server\""); }));

  // Three more wrong ones make five this minute: the next try is not heard.
  TWirePeer& eve = Join("Eve", 1);
  for (int i = 0; i < 3; ++i) {
    seen = eve.Received.size();
    eve.Send(Wire(9));
    eve.Send(ProofMessage(WireProof("guess", "admin", NextChallenge(eve, seen, "admin"))));
  }
  eve.Send(Wire(9));
  ASSERT_TRUE(PollUntil([&] { return Chatted(eve.Received, "Too many wrong passwords"); }));
  EXPECT_FALSE(Network->Server->Slot(1)->Admin);
}
