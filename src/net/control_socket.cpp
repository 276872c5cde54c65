// The control socket's bytes.
//   request  the command, printable bytes (32..126 and 128..255), at most
//            kMaxControlCommand of them, then '\n'. Nothing may follow.
//   answer   "ok\n" when the command was taken, "unknown\n" when there is no
//            command of that name, "refused\n" when the request was not one
//            (too long, not text, too slow); then the lines the command
//            printed, each ending in '\n'. The server closes the connection
//            after the answer.
#include "net/control_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "net/net_log.h"
#include "net/rate_limit.h"

namespace {

constexpr size_t kMaxCallers = 8;
constexpr const char* kStatusWords[] = {"ok", "unknown", "refused"};

bool Printable(unsigned char ch) { return ch >= 32 && ch != 127; }

// False when path does not fit a socket address.
bool UnixAddress(const std::string& path, sockaddr_un& a) {
  a = {};
  a.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A connected, non-blocking socket to path; -1 with errno set.
int ConnectUnix(const std::string& path) {
  sockaddr_un a;
  if (!UnixAddress(path, a)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Who is on the other end, for the log: the user id the kernel vouches for.
std::string PeerName(int fd) {
  ucred cred{};
  socklen_t n = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) != 0) return "control socket";
  return "control socket (uid " + std::to_string(cred.uid) + ")";
}

}  // namespace

TControlRequest ParseControlRequest(std::string_view bytes) {
  const size_t end = bytes.find('\n');
  if (end == std::string_view::npos)
    return bytes.size() > kMaxControlCommand ? TControlRequest{TControlRequest::Refused, "too long"}
                                             : TControlRequest{};
  if (end > kMaxControlCommand) return {TControlRequest::Refused, "too long"};
  if (end + 1 != bytes.size()) return {TControlRequest::Refused, "more than one line"};
  const std::string_view command = bytes.substr(0, end);
  if (command.empty()) return {TControlRequest::Refused, "empty"};
  for (char ch : command)
    if (!Printable(static_cast<unsigned char>(ch))) return {TControlRequest::Refused, "not text"};
  return {TControlRequest::Command, std::string(command)};
}

std::string ControlAnswer(TControlStatus status, const std::vector<std::string>& lines) {
  std::string text = std::string(kStatusWords[static_cast<int>(status)]) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::optional<TControlReply> ParseControlAnswer(std::string_view bytes) {
  const size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view word = bytes.substr(0, end);
  for (int i = 0; i < 3; ++i)
    if (word == kStatusWords[i]) return TControlReply{static_cast<TControlStatus>(i), std::string(bytes.substr(end + 1))};
  return std::nullopt;
}

std::string DefaultControlSocket(int32_t port) {
  std::string dir = ServiceDirectory("RUNTIME_DIRECTORY");
  if (dir.empty()) dir = ServiceDirectory("XDG_RUNTIME_DIR");
  return dir.empty() ? "" : dir + "grimvale-" + std::to_string(port) + ".sock";
}

bool TControlSocket::Open(const std::string& socketPath, std::string& error) {
  Close();
  sockaddr_un a;
  if (!UnixAddress(socketPath, a)) {
    error = "the path is longer than a socket's name may be: " + socketPath;
    return false;
  }
  struct stat st{};
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = socketPath + " exists and is no socket";
      return false;
    }
    const int live = ConnectUnix(socketPath);
    if (live >= 0 || errno != ECONNREFUSED) {
      if (live >= 0) ::close(live);
      error = "another server answers on " + socketPath;
      return false;
    }
    // Left by a server that ended without removing it.
    ::unlink(socketPath.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The file is made with the mode it keeps: with a lax umask, a chmod
  // after bind would leave a moment in which anybody could connect.
  const mode_t umaskBefore = ::umask(0117);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::umask(umaskBefore);
  if (!bound || ::listen(fd, static_cast<int>(kMaxCallers)) != 0) {
    error = socketPath + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  listenFd = fd;
  path = socketPath;
  NetLog("Control socket: " + path);
  return true;
}

void TControlSocket::Close() {
  for (TCaller& c : callers) ::close(c.Fd);
  callers.clear();
  if (listenFd < 0) return;
  ::close(listenFd);
  ::unlink(path.c_str());
  listenFd = -1;
}

void TControlSocket::Answer(TCaller& caller, const TRun& run) {
  const TControlRequest request = ParseControlRequest(caller.In);
  if (request.Kind == TControlRequest::Incomplete) return;
  caller.Answered = true;
  std::vector<std::string> lines;
  TControlStatus status = TControlStatus::Refused;
  if (request.Kind == TControlRequest::Refused) {
    lines.push_back("The command was refused: " + request.Text + ".");
    NetLog("Control socket: a request from " + caller.Who + " was refused (" + request.Text + ")");
  } else {
    const bool taken = run(request.Text, [&lines](const std::string& line) { lines.push_back(line); }, caller.Who);
    status = taken ? TControlStatus::Taken : TControlStatus::Unknown;
  }
  caller.Out = ControlAnswer(status, lines);
  ::shutdown(caller.Fd, SHUT_RD);
}

void TControlSocket::Poll(const TRun& run) {
  if (listenFd < 0) return;
  const uint64_t now = SteadyMs();
  while (callers.size() < kMaxCallers) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    callers.push_back({fd, "", "", now, false, PeerName(fd)});
  }
  for (TCaller& c : callers) {
    if (!c.Answered) {
      char buffer[512];
      ssize_t n = -1;
      // A byte beyond the limit is enough to refuse; more is not read.
      while (c.In.size() <= kMaxControlCommand + 1 && (n = ::recv(c.Fd, buffer, sizeof buffer, 0)) > 0)
        c.In.append(buffer, static_cast<size_t>(n));
      // A caller that ends its side without '\n' sent all it will.
      if (n == 0 && c.In.find('\n') == std::string::npos) c.In += '\n';
      Answer(c, run);
    }
    if (c.Answered && !c.Out.empty()) {
      const ssize_t n = ::send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL);
      if (n > 0) c.Out.erase(0, static_cast<size_t>(n));
      else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.Out.clear();
    }
  }
  std::erase_if(callers, [&](TCaller& c) {
    const bool done = (c.Answered && c.Out.empty()) || now - c.Since > DeadlineMs;
    if (done) ::close(c.Fd);
    return done;
  });
}

std::optional<TControlReply> SendControlCommand(const std::string& path, const std::string& command,
                                                uint32_t timeoutMs, std::string& error) {
  const int fd = ConnectUnix(path);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::string request = command + "\n";
  std::string answer;
  const uint64_t end = SteadyMs() + timeoutMs;
  size_t sent = 0;
  while (SteadyMs() < end) {
    pollfd p{fd, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 100) < 0 && errno != EINTR) break;
    if (sent < request.size() && (p.revents & POLLOUT)) {
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<size_t>(n);
    }
    if (p.revents & (POLLIN | POLLHUP)) {
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
        ::close(fd);
        if (std::optional<TControlReply> reply = ParseControlAnswer(answer)) return reply;
        error = path + ": no answer a server gives";
        return std::nullopt;
      }
      if (n > 0) answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  error = path + ": no answer within " + std::to_string(timeoutMs / 1000) + " s";
  return std::nullopt;
}
