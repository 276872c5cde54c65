// The client's connection: connecting without waiting, reading the
// server's messages and datagrams, and the link's pings.
#include "net/client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "net/farewell.h"
#include "net/net_log.h"
#include "net/rate_limit.h"
#include "net/secret_proof.h"
#include "net/session_socket.h"
#include "net/udp.h"

TClient::TClient(std::string host, int32_t tcpPort, int32_t udpPort, std::string playerName)
    : Host(std::move(host)), TCPPort(tcpPort), UDPPort(udpPort), PlayerName(std::move(playerName)) {}

// Poll sets connectingFd to -1 once it hands the socket to the packet collector, so the close
// below only reaches a socket whose connection never completed. The connected one is closed
// through packets->Close.
TClient::~TClient() {
  if (udpFd >= 0) ::close(udpFd);
  if (connectingFd >= 0) ::close(connectingFd);
  if (Connection) packets->Close(Connection);
  if (packets) NetLog("Client closed");
}

// A player who typed a name or followed a link learns which server failed.
std::string TClient::NoAnswerFrom() const {
  return " (no game at " + Host + ":" + std::to_string(TCPPort) + ")";
}

bool TClient::Open(TPacketCollector& p, std::string& error) {
  packets = &p;
  // A nonzero KnownAddress skips ResolveIPv4 entirely. TCPPort must be 1..65535, but UDPPort may
  // be 0, which binds whatever port is free.
  serverAddress = KnownAddress;
  if (TCPPort <= 0 || TCPPort > 65535 || UDPPort < 0 || UDPPort > 65535 ||
      (serverAddress == 0 && !ResolveIPv4(Host, serverAddress))) {
    error = "SDLNet_ResolveHost: " + Host;
    return false;
  }
  connectingFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a = SocketAddress(serverAddress, static_cast<uint16_t>(TCPPort));
  // On a non-blocking socket, connect normally returns EINPROGRESS. Only other errors fail here;
  // Poll later finds out whether the connection came up.
  if (connectingFd < 0 ||
      (::connect(connectingFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)) {
    error = "SDLNet_TCP_Open: " + SocketError();
    return false;
  }
  // The start of the ConnectTimeoutMs window that Poll measures against.
  connectStart = SteadyMs();
  // The server's UDP port when it is free, else any: a server and clients
  // can share one machine. The ready message tells the server which.
  udpFd = BoundSocket(SOCK_DGRAM, static_cast<uint16_t>(UDPPort));
  if (udpFd < 0) udpFd = BoundSocket(SOCK_DGRAM, 0);
  if (udpFd < 0) {
    error = "SDLNet_UDP_Open" + SocketError();
    return false;
  }
  // Read back from the socket, because after the fallback above it differs from UDPPort.
  LocalUDPPort = LocalPort(udpFd);
  NetLog("Started UDP.");
  return true;
}

std::string TClient::Poll(TSessionRules* rules) {
  if (!Connection) {
    // Before Open has made a socket there is nothing to wait for, and nothing ends the session.
    if (connectingFd < 0) return "";
    pollfd p{connectingFd, POLLOUT, 0};
    // A zero timeout only checks whether the socket is writable. Writable means the connect
    // finished, successfully or not, so SO_ERROR tells which.
    if (::poll(&p, 1, 0) == 1) {
      int error = 0;
      socklen_t n = sizeof error;
      ::getsockopt(connectingFd, SOL_SOCKET, SO_ERROR, &error, &n);
      if (error != 0) return "SDLNet_TCP_Open: " + std::string(std::strerror(error)) + NoAnswerFrom();
      int yes = 1;
      ::setsockopt(connectingFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      Connection = packets->Add(connectingFd);
      // Ownership now lies with the packet collector; -1 keeps the destructor from closing the
      // descriptor a second time.
      connectingFd = -1;
      NetLog("Client started at TCPport: " + std::to_string(TCPPort) + "; UDP Port: " + std::to_string(LocalUDPPort) +
          "; with IP " + Host);
    } else if (SteadyMs() - connectStart > ConnectTimeoutMs) {
      return "SDLNet_TCP_Open: " + std::string(std::strerror(ETIMEDOUT)) + NoAnswerFrom();
    } else {
      return "";
    }
  }
  std::string why;
  if (packets->Failed(*Connection, &why)) return "Server disconnected!" + why;
  // At most kMessagesPerPoll messages are handled per call; the rest wait for the next Poll.
  for (int i = 0; i < kMessagesPerPoll; ++i) {
    uint8_t bytes[kMessageSize];
    const TReadResult r = ReadMessage(*Connection, bytes);
    if (r == TReadResult::Nothing) break;
    if (r == TReadResult::Gone) return "Server disconnected!";
    TNetMessage m;
    // Every message read is counted, including one that fails to decode. Tap sees only decoded
    // ones.
    Link.Received(kMessageSize, false);
    const bool decoded = DecodeMessage(bytes, m);
    if (decoded && Tap) Tap->Message(m);
    const TVerdict verdict = decoded ? LinkMessage(m, rules) : TVerdict::Garbage;
    // A failure set while handling this message (a farewell, or a password the player lacks) ends
    // the session before the verdict is judged.
    if (!failure.empty()) return failure;
    if (!AcceptableVerdict(verdict, unknownCodes)) {
      NetLog("Server sends garbage (code " + std::to_string(m.Code) + ")");
      return "Server disconnected!";
    }
    // The rules may drop Connection while handling a message, so reading stops there.
    if (!Connection) return "";
  }
  for (;;) {
    uint8_t bytes[64];
    const std::optional<TUdpDatagram> got = UdpReceive(udpFd, bytes, sizeof bytes);
    if (!got) break;
    // Only whole datagrams of exactly kDatagramSize from the server's address and UDPPort are
    // taken. Others are skipped without being counted in Link.
    if (!got->Whole || got->Size != kDatagramSize ||
        got->From != TServerAddress{serverAddress, static_cast<uint16_t>(UDPPort)})
      continue;
    Link.Received(kDatagramSize, true);
    const TDatagram d = DecodeDatagram(bytes);
    if (Tap) Tap->Datagram(d);
    if (rules) rules->ServerDatagram(d);
  }
  TNetMessage ping;
  // Pings go out only when the start information said the server stamps its datagrams. PingDue
  // fills in the stamp.
  if (PeerStamps && Link.PingDue(SteadyMs(), ping)) {
    ping.Code = ClientMsg::Ping;
    Send(ping);
  }
  return "";
}

TVerdict TClient::LinkMessage(const TNetMessage& m, TSessionRules* rules) {
  if (m.Code == ServerMsg::Ping) {
    TNetMessage pong = Link.Answer(m);
    pong.Code = ClientMsg::Pong;
    Send(pong);
  } else if (m.Code == ServerMsg::Pong) {
    Link.Answered(m, SteadyMs());
  } else if (m.Code == ServerMsg::ServerGone) {
    // Why the server sent the player away, when it says (farewell.h).
    failure = FarewellText(m);
    // This is set only for the "password" kind. "password wait" ends the session without it.
    PasswordWanted = WrongPasswordFarewell(m);
  } else if (m.Code == ServerMsg::Challenge) {
    return Prove(m);
  } else if (m.Code == ServerMsg::Pings) {
    char* end = nullptr;
    const long first = std::strtol(m.S1.c_str(), &end, 10);
    // S1 must be a whole decimal index, 0..255, of the first of six entries. Text after the digits
    // makes it Garbage.
    if (m.S1.empty() || *end != '\0' || first < 0 || first > 255) return TVerdict::Garbage;
    // The table only grows. For S1 "10", Pings holds at least 16 entries, and entries 10..15 take
    // F[0..5].
    if (Pings.size() < static_cast<size_t>(first) + 6) Pings.resize(static_cast<size_t>(first) + 6, 0);
    for (int i = 0; i < 6; ++i) {
      const float ms = m.F[i];
      // A value that is not finite, is negative or is above 60000 is stored as 0. Fractions are
      // cut, so 12.7 becomes 12.
      Pings[static_cast<size_t>(first + i)] = std::isfinite(ms) && ms >= 0 && ms <= 60000 ? static_cast<int32_t>(ms) : 0;
    }
  } else {
    return rules ? rules->ServerMessage(m) : TVerdict::Ignored;
  }
  return TVerdict::Handled;
}

TVerdict TClient::Prove(const TNetMessage& m) {
  const std::string challenge = m.S1 + m.S2;
  // The challenge spans S1 and S2 and must be exactly kChallengeHex lowercase hex digits. S3 names
  // which secret answers it.
  if (challenge.size() != kChallengeHex || challenge.find_first_not_of("0123456789abcdef") != std::string::npos)
    return TVerdict::Garbage;
  std::string secret;
  if (m.S3 == "join") {
    if (Password.empty()) {
      failure = kPasswordNeeded;
      PasswordWanted = true;
      // Handled rather than Garbage, so Poll ends the session with kPasswordNeeded instead of a
      // garbage disconnect.
      return TVerdict::Handled;
    }
    secret = Password;
  } else if (m.S3 == "admin") {
    // Only the answer to the player's own login; the password is not kept.
    secret = std::exchange(PendingAdminPassword, "");
    if (secret.empty()) return TVerdict::Ignored;
  } else {
    return TVerdict::Garbage;
  }
  const std::string proof = SecretProof(secret, m.S3, challenge);
  // The proof goes out in 25-byte pieces across the three strings. A 60-byte proof would go as 25,
  // 25 and 10.
  Send(MakeMessage(ClientMsg::Proof, proof.substr(0, 25), proof.substr(25, 25), proof.substr(50)));
  return TVerdict::Handled;
}

void TClient::Send(const TNetMessage& message) {
  // Every message is counted, including one that leaves through the Transmit seam.
  Link.Sent(kMessageSize, false);
  if (Transmit)
    Transmit(message);
  else
    PushMessage(packets, Connection.get(), message);
}

void TClient::SendDatagram(const TDatagram& datagram) {
  // Until connected, and while the UDP socket is missing, datagrams are dropped silently.
  if (udpFd < 0 || !Connection) return;
  Link.Sent(kDatagramSize, true);
  uint8_t bytes[kDatagramSize];
  EncodeDatagram(datagram, bytes);
  UdpSend(udpFd, {serverAddress, static_cast<uint16_t>(UDPPort)}, bytes, kDatagramSize);
}
