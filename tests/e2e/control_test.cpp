// The dedicated server's control socket through the game's own client,
// "grimvale --control": a command's answer and exit status, an admin action
// with its caller in the log, and quit; on a server with passwords, which
// appear in no output, log or answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "../net/wire_peer.h"
#include "child_process.h"
#include "dedicated_process.h"

namespace {

// The client's exit status and everything it wrote to stdout and stderr.
struct TControlRun {
  int Exit;
  std::string Output;
};

TControlRun Control(const std::vector<std::string>& args) {
  TChildProcess client;
  std::vector<std::string> argv{"grimvale", "--control"};
  argv.insert(argv.end(), args.begin(), args.end());
  // argv[0] is only the name the program sees; execv runs the built binary at the given path.
  client.Start(GRIMVALE_BIN_DIR "/grimvale", argv);
  const int exit = client.WaitForExit();
  // Output is called after WaitForExit, which has already drained the pipe, so the text is
  // complete.
  return {exit, client.Output()};
}

}  // namespace

TEST(ControlSocket, TheServersCommandsAnswerThroughItAndItsCallerIsLogged) {
  TempDir runtime;
  const std::string socket = runtime.Path() + "grimvale-test.sock";
  // Port 0 leaves the port choice to the server, and TCPPort gives the one in use. The join
  // password is passed as a separate argument and the admin password in the "=" form, so the final
  // check covers both ways of giving a password.
  TDedicatedProcess server({"--tcpport", "0", "--udpport", "0", "--discoveryport", "0", "--bots", "2",
                            "--controlsocket", socket, "--password", "Wh1sper!x", "--adminpassword=L0ud#y"});
  // This console line shows the server is ready to take commands.
  ASSERT_TRUE(server.WaitForOutput("type help for the commands")) << server.Output();
  ASSERT_NE(server.Output().find("Control socket: " + socket), std::string::npos) << server.Output();

  TControlRun status = Control({socket, "status"});
  EXPECT_EQ(status.Exit, 0) << status.Output;
  EXPECT_NE(status.Output.find("Server \"Grimvale server\", map arena"), std::string::npos) << status.Output;
  EXPECT_NE(status.Output.find("slot 1 "), std::string::npos) << status.Output;

  TControlRun unknown = Control({socket, "fly", "away"});
  // Exit statuses as checked here: 1 for an unknown command, 3 when the socket cannot be reached,
  // and 2 when no command is given.
  EXPECT_EQ(unknown.Exit, 1);
  EXPECT_NE(unknown.Output.find("no command \"fly away\""), std::string::npos) << unknown.Output;
  EXPECT_EQ(Control({runtime.Path() + "nobody.sock", "status"}).Exit, 3);
  EXPECT_EQ(Control({socket}).Exit, 2);

  TWirePeer peer(server.TCPPort());
  ASSERT_TRUE(peer.Connected);
  // The first message 27 serves as the challenge; the proof combines the join password with its
  // first two strings joined together.
  ASSERT_TRUE(Until([&] { peer.Drain(); }, [&] { return peer.Find(27) != nullptr; }, 5000));
  const TWireMessage challenge = *peer.Find(27);
  peer.Send(ProofMessage(WireProof("Wh1sper!x", "join", challenge.S[0] + challenge.S[1])));
  // kStartLevel arriving means the join was accepted, so the peer holds the slot that the kick
  // below names.
  ASSERT_TRUE(Until([&] { peer.Drain(); }, [&] { return peer.Find(kStartLevel) != nullptr; }, 5000));
  TControlRun kick = Control({socket, "kick", "2", "read", "the", "rules"});
  EXPECT_EQ(kick.Exit, 0) << kick.Output;
  ASSERT_TRUE(Until([&] { peer.Drain(); }, [&] { return !peer.Open; }, 5000));
  // The last message before the connection closes carries "kicked" and the reason, with the
  // command's trailing words joined by spaces.
  EXPECT_EQ(peer.Received.back().S[0], "kicked");
  EXPECT_EQ(peer.Received.back().S[1], "read the rules");
  // The caller is identified by uid; the client runs as this test's user, so the expected uid is
  // getuid().
  EXPECT_NE(server.Output().find("control socket (uid " + std::to_string(::getuid()) + "): kicked slot 2"),
            std::string::npos)
      << server.Output();

  EXPECT_EQ(Control({socket, "quit"}).Exit, 0);
  EXPECT_EQ(server.WaitForExit(), 0);
  // Quitting also removes the socket file.
  EXPECT_FALSE(std::filesystem::exists(socket));
  // The passwords were given on the command line, and nowhere do they show.
  for (const std::string& shown : {server.Output(), server.Log(), status.Output})
    for (const char* password : {"Wh1sper", "L0ud"}) EXPECT_EQ(shown.find(password), std::string::npos) << shown;
}
