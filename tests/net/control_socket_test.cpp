// The control socket as its callers meet it: one command and its answer,
// whether it was taken, requests refused for their size or bytes, a stale
// socket file replaced and a live one left alone, and a mode that lets the
// server's group in and nobody else.
#include "net/control_socket.h"
#include "test_support.h"
#include "wire_peer.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace {

class ControlSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    path = dir.Path() + "grimvale-5020.sock";
    std::string error;
    ASSERT_TRUE(control.Open(path, error)) << error;
  }
  // The reply to request as raw bytes, the server polled meanwhile.
  std::string Exchange(const std::string& request) {
    std::future<std::string> reply = std::async(std::launch::async, [&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strcpy(a.sun_path, path.c_str());
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return std::string("no connection");
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      ::shutdown(fd, SHUT_WR);
      std::string got;
      char buffer[4096];
      ssize_t n;
      while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, static_cast<size_t>(n));
      ::close(fd);
      return got;
    });
    PollUntilReady(reply);
    return reply.get();
  }
  template <typename T>
  void PollUntilReady(std::future<T>& f) {
    EXPECT_TRUE(Until([&] { control.Poll(run); }, [&] {
      return f.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }, 10000));
  }

  TempDir dir;
  std::string path;
  TControlSocket control;
  std::vector<std::string> ran, callers;
  TControlSocket::TRun run = [this](const std::string& command, const std::function<void(const std::string&)>& print,
                                    const std::string& who) {
    ran.push_back(command);
    callers.push_back(who);
    if (command.rfind("status", 0) != 0) return false;
    print("Server \"test\"");
    print("slot 0 \"Bob\"");
    return true;
  };
};

}  // namespace

TEST_F(ControlSocketTest, OneCommandGetsOneAnswerThatSaysWhetherItWasTaken) {
  std::string error;
  std::future<std::optional<TControlReply>> taken =
      std::async(std::launch::async, [&] { return SendControlCommand(path, "status", 10000, error); });
  PollUntilReady(taken);
  const std::optional<TControlReply> reply = taken.get();
  ASSERT_TRUE(reply) << error;
  EXPECT_EQ(reply->Status, TControlStatus::Taken);
  EXPECT_EQ(reply->Text, "Server \"test\"\nslot 0 \"Bob\"\n");
  EXPECT_EQ(callers.back(), "control socket (uid " + std::to_string(::getuid()) + ")");

  const std::pair<std::string, std::string> cases[] = {
      {"fly me to the moon\n", "unknown\n"},
      {"status", "ok\nServer \"test\"\nslot 0 \"Bob\"\n"},  // the end of the stream ends the line
      {std::string(kMaxControlCommand, 's') + "\n", "unknown\n"},
      {std::string(kMaxControlCommand + 1, 's') + "\n", "refused\nThe command was refused: too long.\n"},
      {std::string(100000, 's'), "refused\nThe command was refused: too long.\n"},
      {"status\nquit\n", "refused\nThe command was refused: more than one line.\n"},
      {"sta\x1btus\n", "refused\nThe command was refused: not text.\n"},
      {"\n", "refused\nThe command was refused: empty.\n"},
  };
  for (const auto& [request, answer] : cases) EXPECT_EQ(Exchange(request), answer) << request.substr(0, 40);
  EXPECT_EQ(ran.size(), 4u);  // the refused ones never reached the server's commands
}

TEST_F(ControlSocketTest, ACallerThatSaysNothingIsDroppedAndOthersAreStillServed) {
  control.DeadlineMs = 200;
  const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(Exchange("status\n").substr(0, 3), "ok\n");
  char byte;
  EXPECT_TRUE(Until([&] { control.Poll(run); }, [&] { return ::recv(silent, &byte, 1, MSG_DONTWAIT) == 0; }, 10000));
  ::close(silent);
}

TEST_F(ControlSocketTest, AStaleSocketIsReplacedButALiveOneOrAnotherFileIsNot) {
  TControlSocket second;
  std::string error;
  EXPECT_FALSE(second.Open(path, error));
  EXPECT_EQ(error, "another server answers on " + path);

  // A server that ended without removing its socket leaves one nobody answers.
  const std::string stale = dir.Path() + "stale.sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, stale.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  EXPECT_TRUE(second.Open(stale, error)) << error;
  second.Close();
  EXPECT_FALSE(std::filesystem::exists(stale));

  WriteFile(dir.Path() + "notes.txt", "keep me");
  EXPECT_FALSE(second.Open(dir.Path() + "notes.txt", error));
  EXPECT_EQ(ReadFile(dir.Path() + "notes.txt"), "keep me");
  EXPECT_FALSE(second.Open(dir.Path() + std::string(120, 'x'), error));
}

// Needs root, to become other users; the socket's group is root's.
TEST_F(ControlSocketTest, OnlyTheServersUserAndGroupMayConnect) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  ::chmod(dir.Path().c_str(), 0755);  // the directory is not what keeps them out
  // A child that becomes nobody, with or without the socket's group, and
  // tries to connect: its exit status is the connect's errno.
  auto tryAs = [&](bool inGroup) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const gid_t groups[] = {st.st_gid};
      if (::setgroups(inGroup ? 1 : 0, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      std::strcpy(a.sun_path, path.c_str());
      ::_exit(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(tryAs(false), EACCES);
  EXPECT_EQ(tryAs(true), 0);
}

TEST(ControlSocketName, IsTheServersPortInTheRuntimeDirectory) {
  const char* runtime = std::getenv("RUNTIME_DIRECTORY");
  const std::string saved = runtime ? runtime : "";
  ::setenv("RUNTIME_DIRECTORY", "/run/grimvale:/run/other", 1);
  EXPECT_EQ(DefaultControlSocket(5021), "/run/grimvale/grimvale-5021.sock");
  ::unsetenv("RUNTIME_DIRECTORY");
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1000/", 1);
  EXPECT_EQ(DefaultControlSocket(5020), "/run/user/1000/grimvale-5020.sock");
  if (runtime) ::setenv("RUNTIME_DIRECTORY", saved.c_str(), 1);
}
