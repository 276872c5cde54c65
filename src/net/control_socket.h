// The control socket: a way in for whoever runs a server without a terminal
// (a service). A Unix domain stream socket, guarded by its file's mode
// (0660: the server's user and group); one command a connection, one answer,
// then the server closes it. control_socket.cpp documents the bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest command taken, as from standard input.
inline constexpr size_t kMaxControlCommand = 1024;

// What the bytes of a request hold so far: a Command when they are one line
// of printable text within the limit ending in '\n', Incomplete while more
// may come (no '\n' yet, within the limit), Refused otherwise.
struct TControlRequest {
  enum { Incomplete, Command, Refused } Kind = Incomplete;
  std::string Text;  // the command, or why it was refused
};
TControlRequest ParseControlRequest(std::string_view bytes);

// The answer's first line.
enum class TControlStatus { Taken, Unknown, Refused };
std::string ControlAnswer(TControlStatus status, const std::vector<std::string>& lines);
// The status and the lines; nullopt when the first line is none of them.
struct TControlReply {
  TControlStatus Status = TControlStatus::Refused;
  std::string Text;  // everything after the first line
};
std::optional<TControlReply> ParseControlAnswer(std::string_view bytes);

// The socket's name for a server on this TCP port: "grimvale-PORT.sock" in
// the service's runtime directory ($RUNTIME_DIRECTORY) or, for a server run
// by hand, $XDG_RUNTIME_DIR; empty when neither is set.
std::string DefaultControlSocket(int32_t port);

class TControlSocket {
 public:
  // Runs one command; false when no command has that name. print takes
  // each line of the answer. who names the caller for the log.
  using TRun = std::function<bool(const std::string& command, const std::function<void(const std::string&)>& print,
                                  const std::string& who)>;
  ~TControlSocket() { Close(); }
  // Listens on path with mode 0660. A file left there by a server that
  // no longer answers is replaced; a live socket or any other file is
  // not. False with the reason.
  bool Open(const std::string& path, std::string& error);
  // Accepts, reads, answers and closes without blocking; call every frame.
  void Poll(const TRun& run);
  // Stops listening and removes the socket file.
  void Close();
  bool IsOpen() const { return listenFd >= 0; }
  const std::string& Path() const { return path; }

  uint32_t DeadlineMs = 5000;  // a caller that takes longer is dropped

 private:
  struct TCaller {
    int Fd = -1;
    std::string In, Out;
    uint64_t Since = 0;
    bool Answered = false;
    std::string Who;
  };
  void Answer(TCaller& caller, const TRun& run);
  int listenFd = -1;
  std::string path;
  std::vector<TCaller> callers;
};

// The client's side: sends command to the socket at path and waits at most
// timeoutMs for the answer. nullopt with the reason when no server answered.
std::optional<TControlReply> SendControlCommand(const std::string& path, const std::string& command,
                                                uint32_t timeoutMs, std::string& error);
