// The server's slots, the connections it accepts, what it reads from them
// and its UDP port, where game datagrams and out-of-band packets arrive.
#include "net/server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/console_sink.h"
#include "core/log_sources.h"
#include "net/ban_list.h"
#include "net/farewell.h"
#include "net/net_log.h"
#include "net/out_of_band.h"
#include "net/rate_limit.h"
#include "net/session_socket.h"

namespace {
constexpr int kDatagramsPerPoll = 50;
constexpr int kOutOfBandPerPoll = 64;
// Mutes remembered at once; a mute beyond them replaces the one ending first.
constexpr size_t kMaxMutes = 1024;
}  // namespace

// Adds kMessageSize to the link's counts before choosing a path, so traffic through the Transmit
// test seam is counted too; otherwise the message is queued for the packet thread.
void TServerClient::Send(const TNetMessage& message) {
  Link.Sent(kMessageSize, false);
  if (Server.Transmit)
    Server.Transmit(*this, message);
  else
    PushMessage(Server.packets, Connection.get(), message);
}

void TServerClient::Send(uint8_t code, std::string s1, std::string s2, std::string s3) {
  Send(MakeMessage(code, std::move(s1), std::move(s2), std::move(s3)));
}

// Only F[0] to F[2] are set; the other three singles stay zero from MakeMessage.
void TServerClient::SendPosition(float x, float y, float z) {
  TNetMessage m = MakeMessage(ServerMsg::Position);
  m.F[0] = x;
  m.F[1] = y;
  m.F[2] = z;
  Send(m);
}

TServer::TServer(int32_t maxPlayers, int32_t udpPort, int32_t tcpPort, int32_t goldPerRound, bool friendlyFire,
                 std::string serverName)
    : TCPPort(tcpPort),
      UDPPort(udpPort),
      MaxPlayers(maxPlayers),
      ServerName(std::move(serverName)),
      FriendlyFire(friendlyFire),
      GoldPerRound(goldPerRound) {}

// A server that never opened a socket returns at once, with no drops and no log line. Slots are
// dropped with null rules, so the rules hear nothing; connections still proving the password are
// closed without a message.
TServer::~TServer() {
  if (listenFd < 0 && udpFd < 0) return;
  for (int32_t k = 0; k < ClientCount; ++k)
    if (Slot(k)) Drop(k, "server closed", nullptr);
  for (TJoining& j : joining) packets->Close(j.Connection);
  if (udpFd >= 0) ::close(udpFd);
  if (listenFd >= 0) ::close(listenFd);
  NetLog("Server closed");
}

// packets is stored before any check, so it is set even when opening fails. A failed UDP bind
// leaves listenFd open for the destructor to close. Port 0 binds any free port; LocalPort then
// stores the one taken.
bool TServer::Open(TPacketCollector& p, std::string& error) {
  packets = &p;
  if (TCPPort < 0 || TCPPort > 65535 || UDPPort < 0 || UDPPort > 65535) {
    error = "SDLNet_ResolveHost: port out of range";
    return false;
  }
  listenFd = BoundSocket(SOCK_STREAM, static_cast<uint16_t>(TCPPort));
  if (listenFd < 0 || ::listen(listenFd, 64) != 0) {
    error = "SDLNet_TCP_Open: " + SocketError();
    return false;
  }
  udpFd = BoundSocket(SOCK_DGRAM, static_cast<uint16_t>(UDPPort));
  if (udpFd < 0) {
    error = "SDLNet_UDP_Open: " + SocketError();
    return false;
  }
  TCPPort = LocalPort(listenFd);
  UDPPort = LocalPort(udpFd);
  NetLog("Server started at TCPport " + std::to_string(TCPPort) + "; UDPport: " + std::to_string(UDPPort));
  return true;
}

// Drop can free a slot in mid-loop; ClientCount only grows, and Slot returns null for freed slots,
// so the loop skips them. Slots without a Connection (tests) are never read.
void TServer::Poll(TSessionRules* rules) {
  Accept(rules);
  PollJoinGate(rules);
  for (int32_t k = 0; k < ClientCount; ++k) {
    TServerClient* client = Slot(k);
    if (!client || !client->Connection) continue;
    std::string why;
    if (packets->Failed(*client->Connection, &why))
      Drop(k, why, rules);
    else
      Receive(*client, rules);
  }
  ReceiveDatagrams(rules);
  MeasureLinks();
}

// Pings go only to peers that stamp. The table goes at most once a second, in groups of six
// characters with S1 the first. Example: ClientCount 7 gives 8 characters, so two tables, first 0
// (host, slots 0 to 4) and first 6 (slots 5 and 6). Character 0 looks up Slot(-1), which is null,
// so the host's entry and free slots read 0.
void TServer::MeasureLinks() {
  const uint64_t now = SteadyMs();
  for (const auto& c : Clients) {
    TNetMessage ping;
    if (c && c->PeerStamps && c->Link.PingDue(now, ping)) {
      ping.Code = ServerMsg::Ping;
      c->Send(ping);
    }
  }
  if (now - lastPingTable < 1000) return;
  lastPingTable = now;
  // Character k + 1 is slot k's; character 0 is the host's.
  const int32_t characters = ClientCount + 1;
  for (int32_t first = 0; first < characters; first += 6) {
    TNetMessage table = MakeMessage(ServerMsg::Pings, std::to_string(first));
    for (int32_t i = 0; i < 6 && first + i < characters; ++i) {
      const TServerClient* c = Slot(first + i - 1);
      table.F[i] = c ? static_cast<float>(c->Link.RttMs) : 0.0f;
    }
    for (const auto& c : Clients)
      if (c && c->PeerStamps) c->Send(table);
  }
}

// Accepts until accept4 fails (non-blocking: nothing pending). The connection goes to the packet
// collector before the ban check, so a refusal is written through the packet thread like any
// message.
void TServer::Accept(TSessionRules* rules) {
  if (listenFd < 0) return;
  for (;;) {
    sockaddr_in peer{};
    socklen_t n = sizeof peer;
    const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &n, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // A small kernel buffer: a peer that stops reading shows up as pending
    // output soon, instead of after megabytes.
    int buffer = static_cast<int>(kMaxPendingBytes);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::shared_ptr<TConnection> c = packets->Add(fd);
    const uint32_t address = ntohl(peer.sin_addr.s_addr);
    const uint16_t port = ntohs(peer.sin_port);
    if (RefuseBanned(c, address)) continue;
    if (Password.empty())
      Admit(std::move(c), address, port, rules);
    else
      ChallengeJoin(std::move(c), address, port);
  }
}

// Example: MaxPlayers 8, HostSeats 1 and 7 clients is full. The rules may free a place, so the
// count is taken again before the newcomer is refused with ServerFull.
void TServer::Admit(std::shared_ptr<TConnection> c, uint32_t address, uint16_t port, TSessionRules* rules) {
  if (ConnectedCount() + HostSeats >= MaxPlayers && rules) rules->MakeRoomForJoin();
  if (ConnectedCount() + HostSeats >= MaxPlayers) {
    Refuse(std::move(c), MakeMessage(ServerMsg::ServerFull));
    ConsolePrint(std::string(LogSource::Network) + ": Game is full, one client has been kicked.");
    NetLog("Game is full, one client has been kicked.");
    return;
  }
  const int32_t k = AddClient();
  TServerClient& client = *Slot(k);
  client.Connection = std::move(c);
  client.PeerAddress = address;
  client.PeerPort = port;
  // The client's UDP port starts as the server's own and changes only through SetUDPPort.
  client.UDPPort = static_cast<uint16_t>(UDPPort);
  NetLog("Peer Connected, with IP: " + DottedAddress(client.PeerAddress) + ", port: " + std::to_string(client.PeerPort));
  if (rules) rules->ClientJoined(client);
}

// The message is queued before Close, so it reaches the peer before the socket shuts.
void TServer::Refuse(std::shared_ptr<TConnection> c, const TNetMessage& why) {
  // Written before the socket closes.
  PushMessage(packets, c.get(), why);
  packets->Close(c);
}

// On true, c has been moved from and must not be used. bannedLog limits the log lines; refused
// counts the refusals it held back.
bool TServer::RefuseBanned(std::shared_ptr<TConnection>& c, uint32_t address) {
  const std::optional<TBan> ban = Bans ? Bans->Find(address) : std::nullopt;
  if (!ban) return false;
  // Told before any level message, so a banned player learns nothing of the game.
  Refuse(std::move(c), BannedMessage(Bans->MinutesLeft(*ban), ban->Reason));
  uint64_t refused = 0;
  if (bannedLog.Note(SteadyMs(), refused))
    NetLog("Refused a banned address, last " + DottedAddress(address) + " (" + std::to_string(refused) +
           " refusals since the last line)");
  return true;
}

// Reads at most kMessagesPerPoll messages, so one busy client cannot hold up the others. Bytes are
// counted before decoding, so garbage counts too.
bool TServer::Receive(TServerClient& client, TSessionRules* rules) {
  const int32_t k = client.Index;
  for (int i = 0; i < kMessagesPerPoll; ++i) {
    uint8_t bytes[kMessageSize];
    const TReadResult r = ReadMessage(*client.Connection, bytes);
    if (r == TReadResult::Nothing) return true;
    if (r == TReadResult::Gone) {
      Drop(k, "", rules);
      return false;
    }
    TNetMessage m;
    client.Link.Received(kMessageSize, false);
    const TVerdict verdict = DecodeMessage(bytes, m) ? LinkMessage(client, m, rules) : TVerdict::Garbage;
    // The rules may have dropped the client, which destroys the object client refers to. This
    // check must come before client.UnknownCodes is read.
    if (!Slot(k)) return false;  // the rules dropped it
    if (!AcceptableVerdict(verdict, client.UnknownCodes)) {
      Drop(k, "sends garbage (code " + std::to_string(m.Code) + ")", rules);
      return false;
    }
  }
  return true;
}

// Pings and pongs are the link's and admin logins and proofs go to the password gate. Everything
// else goes to the rules, or is Ignored when there are none.
TVerdict TServer::LinkMessage(TServerClient& client, const TNetMessage& m, TSessionRules* rules) {
  if (m.Code == ClientMsg::Ping) {
    TNetMessage pong = client.Link.Answer(m);
    pong.Code = ServerMsg::Pong;
    client.Send(pong);
  } else if (m.Code == ClientMsg::Pong) {
    client.Link.Answered(m, SteadyMs());
  } else if (m.Code == ClientMsg::AdminLogin || m.Code == ClientMsg::Proof) {
    return AdminLogin(client, m);
  } else {
    return rules ? rules->ClientMessage(client, m) : TVerdict::Ignored;
  }
  return TVerdict::Handled;
}

// A poll ends at 50 game datagrams or 64 out-of-band packets, whichever comes first. Truncated
// out-of-band packets count but are not passed on.
void TServer::ReceiveDatagrams(TSessionRules* rules) {
  if (udpFd < 0) return;
  int outOfBand = 0;
  for (int i = 0; i < kDatagramsPerPoll && outOfBand < kOutOfBandPerPoll;) {
    uint8_t bytes[kMaxOutOfBandSize];
    const std::optional<TUdpDatagram> d = UdpReceive(udpFd, bytes, sizeof bytes);
    if (!d) return;
    const auto [host, port] = d->From;
    if (IsOutOfBand(bytes, d->Size)) {
      ++outOfBand;
      if (OutOfBand && d->Whole) OutOfBand(bytes, d->Size, d->From);
      continue;
    }
    ++i;
    // A game datagram must be whole and exactly kDatagramSize. It is matched by address and
    // announced UDP port to the first such client; unmatched ones are dropped silently.
    if (!d->Whole || d->Size != kDatagramSize) continue;
    for (const auto& c : Clients)
      if (c && c->Connection && c->PeerAddress == host && c->UDPPort == port) {
        c->Link.Received(kDatagramSize, true);
        if (rules) rules->ClientDatagram(*c, DecodeDatagram(bytes));
        break;
      }
  }
}

// Reuses the first free slot. ClientCount is the list's length, not how many are connected: with
// [A, free, C] the newcomer takes slot 1 and ClientCount stays 3.
int32_t TServer::AddClient() {
  size_t slot = 0;
  while (slot < Clients.size() && Clients[slot]) ++slot;
  if (slot == Clients.size()) Clients.emplace_back();
  Clients[slot] = std::make_unique<TServerClient>(*this, static_cast<int32_t>(slot));
  ClientCount = static_cast<int32_t>(Clients.size());
  return static_cast<int32_t>(slot);
}

// The list never shrinks, so slot numbers and ClientCount stay stable.
void TServer::RemoveClient(int32_t slot) {
  if (slot >= 0 && static_cast<size_t>(slot) < Clients.size()) Clients[static_cast<size_t>(slot)].reset();
}

// The connection is taken out before the slot is reset, so Broadcast skips the leaver but the
// socket can still be closed afterwards. PlayerLeft carries character slot + 1, and the rules hear
// last.
void TServer::Drop(int32_t slot, const std::string& why, TSessionRules* rules) {
  TServerClient* gone = Slot(slot);
  if (!gone) return;
  std::shared_ptr<TConnection> connection = std::move(gone->Connection);
  Clients[static_cast<size_t>(slot)].reset();  // before telling, so the others' messages skip it
  Broadcast(MakeMessage(ServerMsg::PlayerLeft, std::to_string(slot + 1)));
  NetLog("Client disconnected: " + std::to_string(slot) + (why.empty() ? "" : " (" + why + ")"));
  if (connection) packets->Close(connection);
  if (rules) rules->ClientLeft(slot);
}

// The farewell is queued before Drop closes the socket, so the client gets it first.
void TServer::SendAway(int32_t slot, const TNetMessage& farewell, const std::string& why, TSessionRules* rules) {
  TServerClient* client = Slot(slot);
  if (!client) return;
  client->Send(farewell);
  Drop(slot, why, rules);
}

// A new address when the map is full evicts the mute that ends first; an address already muted
// just gets a new end time.
void TServer::Mute(uint32_t address, uint64_t untilMs) {
  if (mutes.size() >= kMaxMutes && !mutes.contains(address))
    mutes.erase(std::min_element(mutes.begin(), mutes.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; }));
  mutes[address] = untilMs;
}

bool TServer::Unmute(uint32_t address) { return mutes.erase(address) > 0; }

// Expired mutes are erased when looked up, which is why this is not const.
bool TServer::Muted(uint32_t address, uint64_t nowMs) {
  const auto found = mutes.find(address);
  if (found == mutes.end()) return false;
  if (found->second > nowMs) return true;
  mutes.erase(found);
  return false;
}

TServerClient* TServer::Slot(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= Clients.size()) return nullptr;
  return Clients[static_cast<size_t>(slot)].get();
}

int32_t TServer::ConnectedCount() const {
  int32_t n = 0;
  for (const auto& c : Clients) n += c ? 1 : 0;
  return n;
}

// The tap sees every broadcast, even with no clients connected.
void TServer::Broadcast(const TNetMessage& message) {
  if (Tap) Tap->Message(message);
  for (const auto& c : Clients)
    if (c) c->Send(message);
}

// Nothing goes out before Open or to clients without a connection; the address is the peer's with
// its announced UDP port.
void TServer::SendDatagram(TServerClient& to, const TDatagram& datagram) {
  if (udpFd < 0 || !to.Connection) return;
  to.Link.Sent(kDatagramSize, true);
  uint8_t bytes[kDatagramSize];
  EncodeDatagram(datagram, bytes);
  UdpSend(udpFd, {to.PeerAddress, to.UDPPort}, bytes, kDatagramSize);
}

void TServer::SendOutOfBand(TServerAddress to, const std::string& bytes) {
  if (udpFd < 0) return;
  UdpSend(udpFd, to, bytes.data(), bytes.size());
}
