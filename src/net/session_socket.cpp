// The sockets' shared steps; see session_socket.h.
#include "net/session_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/session_rules.h"

namespace {
// Unknown codes a peer may send before it counts as sending garbage.
constexpr int32_t kMaxUnknownCodes = 16;
}  // namespace

// Reads errno, so it must be called straight after the failing call, before anything else can
// overwrite it.
std::string SocketError() { return std::strerror(errno); }

sockaddr_in SocketAddress(uint32_t host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Callers pass the host in host byte order, and both fields are stored here in network order.
  a.sin_addr.s_addr = htonl(host);
  a.sin_port = htons(port);
  return a;
}

int BoundSocket(int type, uint16_t port) {
  int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // SO_REUSEADDR is set only on stream sockets, so a listening port can be bound again while old
  // connections still linger in TIME_WAIT.
  if (type == SOCK_STREAM) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  }
  sockaddr_in a = SocketAddress(INADDR_ANY, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // close may change errno, so the bind error is saved and restored for SocketError.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

uint16_t LocalPort(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

bool ResolveIPv4(const std::string& host, uint32_t& out) {
  in_addr a{};
  // A dotted address is parsed without any lookup. Only a name goes to getaddrinfo, and the first
  // IPv4 result is used.
  if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
    out = ntohl(a.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  out = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return true;
}

TReadResult ReadMessage(TConnection& c, uint8_t out[kMessageSize]) {
  while (c.Incoming.size() < kMessageSize) {
    uint8_t buffer[kMessageSize];
    // Each read asks only for the bytes the message still lacks, so the next message stays in the
    // kernel. For example, with 60 bytes held, the call asks for 44.
    const ssize_t n = ::recv(c.Fd, buffer, kMessageSize - c.Incoming.size(), MSG_DONTWAIT);
    if (n == 0) return TReadResult::Gone;
    // An interrupted or empty read keeps the partial bytes in Incoming for the next poll. An
    // orderly close or any other error means the peer is gone.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? TReadResult::Nothing : TReadResult::Gone;
    c.Incoming.insert(c.Incoming.end(), buffer, buffer + n);
  }
  std::memcpy(out, c.Incoming.data(), kMessageSize);
  c.Incoming.clear();
  return TReadResult::Message;
}

void PushMessage(TPacketCollector* packets, TConnection* c, const TNetMessage& message) {
  if (!packets || !c) return;
  uint8_t bytes[kMessageSize];
  EncodeMessage(message, bytes);
  packets->Push(*c, bytes, kMessageSize);  // an overflow fails the connection; the poll drops it
}

bool AcceptableVerdict(TVerdict verdict, int32_t& unknownCodes) {
  if (verdict == TVerdict::Garbage) return false;
  // The count is per peer and never goes down: unknown codes 1 through 16 are accepted, and the
  // 17th drops the peer.
  if (verdict == TVerdict::Unknown) return ++unknownCodes <= kMaxUnknownCodes;
  return true;
}
