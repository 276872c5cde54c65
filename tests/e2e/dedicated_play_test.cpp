// Two real games on one machine join one dedicated server from the Join
// dialog: both are welcomed, each hears of the other, the server lists both
// and its "say" reaches them, a chat line passes from one to the other, and
// both learn of the server's end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "dedicated_process.h"
#include "e2e_support.h"
#include "screen_positions.h"

namespace {

// Clicks Join Game on the main menu, replaces the port, and joins. It then waits for the level and
// the welcome, and for the team choice screen, which counts as reached once it differs from the
// dialog by more than 0.3. Last, it clicks the fighter column at fighterX and waits for the
// in-game screen.
void JoinFromTheMenu(TGameProcess& game, int fighterX, const std::string& port) {
  const TScreen dialog = ClickAndWaitForChange(game, kJoinGameX, kJoinGameY, WaitForMainMenu(game), 0.2, "join-dialog");
  game.ReplaceField(kJoinPortX, kJoinPortY, port);
  game.Click(kJoinX, kJoinY);
  // The "step:" text names the stage that failed, above the game's log.
  ASSERT_TRUE(game.WaitForLog("has been loaded", 60000)) << "step: the server's level\n" << game.Log();
  ASSERT_TRUE(game.WaitForLog("Console: Welcome on the Server: \"Box Server\"!", 20000)) << game.Log();
  TScreen choice;
  game.WaitForScreen("choice", [&](const TScreen& s) { return s.DifferenceTo(dialog) > 0.3; }, choice);
  ClickAndWaitForChange(game, fighterX, kTerroristY, choice, 0.2, "in-game");
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count: "aa" in "aaa"
  // gives 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(EndToEnd, TwoGamesJoinOneDedicatedServerAndSeeEachOther) {
  // One free port serves both TCP and UDP.
  const std::string port = std::to_string(FreePort());
  TDedicatedProcess server({"--servername", "Box Server", "--tcpport", port, "--udpport", port});
  ASSERT_TRUE(server.WaitForOutput("type help for the commands")) << server.Output();
  // Each game gets its own X server and so its own screen.
  TXServer oneScreen, twoScreen;
  E2E_REQUIRE_X(oneScreen.Running() && twoScreen.Running());
  TGameProcess one(oneScreen, "one"), two(twoScreen, "two");
  ASSERT_TRUE(one.WaitForLog("The Initialization has been done")) << one.Log();
  ASSERT_TRUE(two.WaitForLog("The Initialization has been done")) << two.Log();

  JoinFromTheMenu(one, kTerroristX, port);
  JoinFromTheMenu(two, kTerroristX + 210, port);  // a counter-terrorist
  // Only the first game waits for this line, because the second joined after it and has no join to
  // hear of.
  EXPECT_TRUE(one.WaitForLog("Client: Player Joined", 10000)) << "step: the first hears of the second\n" << one.Log();
  one.Shot("one-in-game");
  two.Shot("two-in-game");

  server.Input("status");
  ASSERT_TRUE(server.WaitForOutput("slot 1 \"", 5000)) << server.Output();
  // Each joined game appears once with a loopback address, so two matches mean both games are
  // listed.
  EXPECT_EQ(Count(server.Output(), " 127.0.0.1:"), 2u) << server.Output();
  EXPECT_NE(server.Output().find("2 of 8 players (0 bots)"), std::string::npos) << server.Output();

  server.Input("say Welcome, both");
  EXPECT_TRUE(one.WaitForLog("<>Server: Welcome, both", 10000)) << one.Log();
  EXPECT_TRUE(two.WaitForLog("<>Server: Welcome, both", 10000)) << two.Log();

  // The screen before "c" is the baseline; a change of more than 0.1 marks the chat window as
  // open.
  const TScreen playing = two.Shot("two-playing");
  two.Key("c");
  TScreen chat;
  two.WaitForScreen("chat", [&](const TScreen& s) { return s.DifferenceTo(playing) > 0.1; }, chat);
  two.Type("hello one");
  two.Click(kSendX, kSendY);
  EXPECT_TRUE(one.WaitForLog(": hello one", 10000)) << "step: a chat line from the other player\n" << one.Log();
  // The server's console shows the chat line as well.
  EXPECT_TRUE(server.WaitForOutput(": hello one", 5000)) << server.Output();

  // On SIGTERM the server must exit with status 0 and tell both games, which each log the
  // disconnect.
  server.Signal(SIGTERM);
  EXPECT_EQ(server.WaitForExit(10000), 0) << server.Output();
  EXPECT_TRUE(one.WaitForLog("Server disconnected!", 10000)) << one.Log();
  EXPECT_TRUE(two.WaitForLog("Server disconnected!", 10000)) << two.Log();
}

// A rotation's next map reaches a game that plays on the server: it loads
// the map and plays on in the same session, without a question.
TEST(EndToEnd, AGameGoesOnWithItsServerToTheNextMap) {
  const std::string port = std::to_string(FreePort());
  // The rotation is arena, then depot; "nextmap" on the console moves it on without waiting for
  // rounds to finish.
  TDedicatedProcess server(
      {"--servername", "Box Server", "--tcpport", port, "--udpport", port, "--maps", "arena,depot", "--maprounds", "5"});
  ASSERT_TRUE(server.WaitForOutput("type help for the commands")) << server.Output();
  TXServer screen;
  E2E_REQUIRE_X(screen.Running());
  TGameProcess one(screen, "one");
  ASSERT_TRUE(one.WaitForLog("The Initialization has been done")) << one.Log();
  JoinFromTheMenu(one, kTerroristX, port);
  ASSERT_TRUE(one.WaitForLog("Level: \"arena\" has been loaded", 10000)) << one.Log();

  server.Input("nextmap");
  EXPECT_TRUE(one.WaitForLog("Level: \"depot\" has been loaded", 20000)) << one.Log();
  server.Input("status");
  ASSERT_TRUE(server.WaitForOutput("map depot", 5000)) << server.Output();
  // The game is the only player, so it is in slot 0. The absence of "(joining)" shows it took part
  // on depot without joining again.
  EXPECT_TRUE(server.WaitForOutput("slot 0 \"", 5000)) << server.Output();
  EXPECT_EQ(server.Output().find("(joining)"), std::string::npos) << server.Output();
  // There was no disconnect, so the map change happened within the same session.
  EXPECT_EQ(one.Log().find("Server disconnected"), std::string::npos) << one.Log();
}
