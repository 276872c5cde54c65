// The session: which role this machine plays, starting and closing it, the
// per-frame poll, and what the session tells about itself (links, discovery
// answers).
#include "net/network.h"

#include "core/ini_file.h"
#include "core/log_sources.h"
#include "net/net_log.h"
#include "net/rate_limit.h"

TNetwork* Network = nullptr;

TNetwork::TNetwork() = default;

// Close comes first, so the session's sockets close. WaitIdle(500) then bounds the wait for the
// packet thread to write what the last session queued.
TNetwork::~TNetwork() {
  Close();
  if (packets) packets->WaitIdle(500);  // what the last session queued
}

// The collector is made lazily. StallMs is copied on every call, so a changed StallMs reaches the
// collector when the next session opens.
TPacketCollector& TNetwork::Packets() {
  if (!packets) packets = std::make_unique<TPacketCollector>(StallMs);
  packets->StallMs = StallMs;
  return *packets;
}

bool TNetwork::StartServer(int32_t maxPlayers, int32_t udpPort, int32_t tcpPort, int32_t goldPerRound,
                           bool friendlyFire, const std::string& serverName) {
  // Any previous session ends before the range check, so a refused MaxPlayers also leaves no
  // session.
  Close();
  if (maxPlayers < 1 || maxPlayers > 255) {
    Report("MaxPlayers must lie between 1 and 255: " + std::to_string(maxPlayers));
    return false;
  }
  IsServer = true;
  Server = std::make_unique<TServer>(maxPlayers, udpPort, tcpPort, goldPerRound, friendlyFire, serverName);
  // The ban file is read again at each server start, and the server keeps a pointer to this
  // member.
  Bans.Load();
  Server->Bans = &Bans;
  std::string error;
  if (!Server->Open(Packets(), error)) {
    Close();
    Report(error);
    return false;
  }
  // A server without answers is still a server: the port may be taken by
  // another program, and joining by address keeps working.
  if (DiscoveryPort >= 0 && DiscoveryPort <= 65535 && !Responder.Open(static_cast<uint16_t>(DiscoveryPort), error))
    NetLog("Discovery: no answers, " + error);
  OpenPublic();
  return true;
}

bool TNetwork::StartClient(const std::string& host, int32_t tcpPort, int32_t udpPort, const std::string& playerName,
                           uint32_t address) {
  Close();
  IsClient = true;
  Client = std::make_unique<TClient>(host, tcpPort, udpPort, playerName);
  Client->KnownAddress = address;
  // The password is copied when the session starts; Rejoin overwrites it for its own session after
  // StartClient succeeds.
  Client->Password = JoinPassword;
  std::string error;
  if (!Client->Open(Packets(), error)) {
    Close();
    Report(error);
    return false;
  }
  return true;
}

void TNetwork::Close() {
  // Cleared first: what a closing slot triggers in the rules sees no session.
  std::unique_ptr<TServer> server = std::move(Server);
  std::unique_ptr<TClient> client = std::move(Client);
  IsServer = false;
  IsClient = false;
  pendingJoin.reset();
  // Clearing rejoin here is why Rejoin copies it before calling StartClient, and why a session
  // started or closed since makes Rejoin return false.
  rejoin.reset();
  Responder.Close();
  // The last heartbeat leaves before the socket closes; from then on the server answers nothing.
  if (server) ClosePublic(*server);
  server.reset();
  client.reset();
}

// The server side is polled only while serving. The LAN search, the Internet list and a pending
// Connect are polled in every role.
void TNetwork::Poll() {
  if (IsServer && Server) {
    Server->Poll(Rules);
    PollPublic();
    Responder.Poll([this] { return DescribeServer(); });
  }
  Finder.Poll();
  Internet.Poll(SteadyMs());
  PollJoin();
  if (IsClient && Client) {
    std::string error = Client->Poll(Rules);
    // A client error with PasswordWanted set goes to AskForPassword, but only when
    // OnPasswordWanted is set. Otherwise the first error is kept, as with Fail.
    if (!error.empty() && Client->PasswordWanted && OnPasswordWanted)
      AskForPassword();
    else if (!error.empty() && pendingError.empty())
      pendingError = error;
  }
  if (!pendingError.empty()) {
    std::string error;
    // pendingError is emptied before Close and Report, so the next Poll does not report the same
    // error again.
    error.swap(pendingError);
    Close();
    Report(error);
  }
}

int32_t TNetwork::PingOf(int32_t index) const {
  if (IsServer && Server) {
    // On a server, character index i is played by slot i-1. On a client, Pings is indexed by
    // character directly.
    const TServerClient* c = Server->Slot(index - 1);
    return c ? c->Link.RttMs : 0;
  }
  if (IsClient && Client && index >= 0 && static_cast<size_t>(index) < Client->Pings.size())
    return Client->Pings[static_cast<size_t>(index)];
  return 0;
}

namespace {
// Rounds to the nearest percent: 0.046 gives 4.6 + 0.5, which truncates to "5%".
std::string Percent(float share) { return std::to_string(static_cast<int>(share * 100.0f + 0.5f)) + "%"; }

// A LossOutSpan of 0 means the peer has not reported its loss yet, so the line shows "unknown".
std::string LinkLine(const std::string& who, const TLinkStats& l) {
  return who + ": rtt " + std::to_string(l.RttMs) + " ms, jitter " + std::to_string(l.JitterMs) + " ms, loss " +
         Percent(l.LossIn) + " in, " + (l.LossOutSpan > 0 ? Percent(l.LossOut) : "unknown") + " out, in " +
         std::to_string(l.BytesInPerSec) + " B/s, out " + std::to_string(l.BytesOutPerSec) + " B/s";
}
}  // namespace

std::vector<std::string> TNetwork::LinkReport() const {
  std::vector<std::string> lines;
  if (IsServer && Server)
    for (const auto& c : Server->Clients)
      if (c) lines.push_back(LinkLine("client " + std::to_string(c->Index), c->Link));
  if (IsClient && Client) lines.push_back(LinkLine("server", Client->Link));
  if (lines.empty()) lines.push_back("netstat: no network session.");
  return lines;
}

void TNetwork::SetServerName(const std::string& name) {
  if (Server) Server->ServerName = name;
}

TServerInfo TNetwork::DescribeServer() const {
  TServerInfo info;
  if (!Server) return info;
  info.Name = Server->ServerName;
  info.MaxPlayers = Server->MaxPlayers;
  // HostSeats is added to the connected clients, so the host's own seat counts as a player.
  info.Players = Server->ConnectedCount() + Server->HostSeats;
  info.TCPPort = Server->TCPPort;
  info.UDPPort = Server->UDPPort;
  info.NeedsPassword = !Server->Password.empty();
  if (DescribeGame) DescribeGame(info);
  return info;
}

void TNetwork::LoadDiscoverySettings(const std::string& iniFile) {
  TIniFile ini(iniFile);
  DiscoveryPort = ini.ReadInteger("TNetworkConfig", "DiscoveryPort", DiscoveryPort);
  DiscoveryTargets = ini.ReadString("TNetworkConfig", "DiscoveryTargets", DiscoveryTargets);
}

// Only the first failure is kept; Poll reports it and closes the session.
void TNetwork::Fail(const std::string& message) {
  if (pendingError.empty()) pendingError = message;
}

void TNetwork::Report(const std::string& message) {
  NetLog(message);
  if (OnError) OnError(message, LogSource::Network);
}

// These forwarders do nothing unless rules are installed and a role is active.
void TNetwork::SendPositions() {
  if (Rules && (IsServer || IsClient)) Rules->SendPositions();
}

void TNetwork::SendStates() {
  if (Rules && (IsServer || IsClient)) Rules->SendDirtyStates();
}

void TNetwork::MarkLocalDirty() {
  if (Rules && (IsServer || IsClient)) Rules->MarkLocalDirty();
}

void TNetwork::SendChat(const std::string& text, bool teamOnly) {
  if (Rules && (IsServer || IsClient)) Rules->SendChat(text, teamOnly);
}

void TNetwork::MarkDirty(int32_t index, bool isLocal) {
  if (IsClient && Client) {
    // On a client, only the local player's flag exists; other indexes are ignored.
    if (isLocal) Client->Dirty = true;
  } else if (IsServer && Server) {
    if (index == 0) {
      Server->HostDirty = true;
    } else if (TServerClient* c = Server->Slot(index - 1)) {
      c->Dirty = true;
    }
  }
}

void TNetwork::Broadcast(const TNetMessage& message) {
  if (IsServer && Server) Server->Broadcast(message);
}

void TNetwork::SendToPlayer(int32_t index, const TNetMessage& message) {
  if (!IsServer || !Server || index < 1) return;
  if (TServerClient* c = Server->Slot(index - 1)) c->Send(message);
}

void TNetwork::SendToServer(const TNetMessage& message) {
  if (IsClient && Client) Client->Send(message);
}

bool TNetwork::AdminLogin(const std::string& password) {
  if (!IsClient || !Client) return false;
  // The password waits in the client until the server's admin challenge arrives; the proof is made
  // then.
  Client->PendingAdminPassword = password;
  Client->Send(MakeMessage(ClientMsg::AdminLogin));
  return true;
}

bool TNetwork::SendAdminCommand(const std::string& command) {
  if (!IsClient || !Client) return false;
  // ChatLineMessage cuts the command into three 25-byte pieces, dropping anything past 75; the
  // chat code is then replaced.
  TNetMessage m = ChatLineMessage(command);
  m.Code = ClientMsg::AdminCommand;
  Client->Send(m);
  return true;
}

bool TNetwork::PlayerStarted(int32_t index) const {
  if (!IsServer || !Server || index < 1) return false;
  const TServerClient* c = Server->Slot(index - 1);
  return c && c->Started;
}
