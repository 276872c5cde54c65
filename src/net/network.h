// The network session: the role of this machine (none, server, client), the
// server (server.h) or the client (client.h) it runs, LAN discovery, the
// Internet list and the server's public face, and the per-frame poll. The
// net layer knows nothing of characters: what arrives goes to the rules
// (TSessionRules, session_rules.h), which the game layer installs, and the
// rules ask the session to send whole messages. UDP is sent and received on
// the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ban_list.h"
#include "net/client.h"
#include "net/discovery.h"
#include "net/master_announcer.h"
#include "net/name_resolver.h"
#include "net/network_message.h"
#include "net/packet_queue.h"
#include "net/query_responder.h"
#include "net/server.h"
#include "net/server_browser.h"
#include "net/session_rules.h"

class TNetwork {
 public:
  TNetwork();
  ~TNetwork();

  // Starts listening. MaxPlayers must lie in 1..255 (a datagram carries the
  // character index in one byte). On failure the error goes to OnError, no
  // session remains, and false is returned.
  bool StartServer(int32_t maxPlayers, int32_t udpPort, int32_t tcpPort, int32_t goldPerRound, bool friendlyFire,
                   const std::string& serverName);
  // Starts connecting; Poll completes it. Failure as for StartServer. With
  // an address (IPv4, host order) host is only the name the messages show.
  bool StartClient(const std::string& host, int32_t tcpPort, int32_t udpPort, const std::string& playerName,
                   uint32_t address = 0);
  // Joins host by name or dotted address without waiting for a name server:
  // a name is looked up on the resolver's thread and the client starts in
  // the Poll that takes the answer; a name that does not resolve is
  // reported through OnError ("Unknown host: NAME"). Close forgets it.
  void Connect(const std::string& host, int32_t tcpPort, int32_t udpPort, const std::string& playerName);
  // A Connect waits for its name.
  bool Resolving() const { return pendingJoin.has_value(); }
  // Frees the session and clears both roles; harmless without one. Messages
  // already queued are still written before the sockets close.
  void Close();
  // Once per frame: what arrived goes to the rules. A session that failed is
  // closed and its error reported through OnError.
  void Poll();
  // The rules end the session with an error (reported after the poll).
  void Fail(const std::string& message);

  // Forwarded to the rules (nothing without a session or rules).
  void SendPositions();
  void SendStates();
  void MarkLocalDirty();
  void SendChat(const std::string& text, bool teamOnly);

  // Asks for the state of character `index` at the next state tick: on the
  // server the flag of the slot playing it (the host's own for index 0), on a
  // client only for its own player (isLocal).
  void MarkDirty(int32_t index, bool isLocal);
  // Server: to every client. Elsewhere nothing.
  void Broadcast(const TNetMessage& message);
  // Server: to the client that plays character `index` (nothing for 0, a free
  // slot or an index outside the slots).
  void SendToPlayer(int32_t index, const TNetMessage& message);
  // Client: to the server. Elsewhere nothing.
  void SendToServer(const TNetMessage& message);
  // Client: asks the server for admin rights, proving password when its
  // challenge comes; sends an admin's server command (at most 75 bytes).
  // False, with nothing sent, without a client session.
  bool AdminLogin(const std::string& password);
  bool SendAdminCommand(const std::string& command);
  // The round trip of the player of character `index` in ms: a server's own
  // measure of its clients, what the server told a client; 0 for the host,
  // bots and unknown players.
  int32_t PingOf(int32_t index) const;
  // The console's report of each link: round trip, jitter, loss each way
  // ("loss 5% in, 4% out"; "unknown out" until the peer reports it), bytes/s.
  std::vector<std::string> LinkReport() const;
  // The client that plays character `index` has started (server only).
  bool PlayerStarted(int32_t index) const;

  // Renames the running server (what clients and discovery answers show);
  // nothing without a server.
  void SetServerName(const std::string& name);
  // What discovery answers tell about the running server: its name, ports and
  // maximum, the player count of the session, then DescribeGame's additions.
  TServerInfo DescribeServer() const;
  // Reads the discovery keys of "TNetworkConfig" from an INI file; missing
  // keys keep their values.
  void LoadDiscoverySettings(const std::string& iniFile);
  // Reads Masters from "masters" in the INI file's section "Network".
  void LoadMasterSettings(const std::string& iniFile);
  // What out-of-band answers tell: DescribeServer, the round time, then
  // DescribePlayers' bots and players (left out unless players).
  TServerStatus DescribeStatus(bool players) const;

  // Team mates can hit each other (only a server says so).
  bool FriendlyFire() const { return Server && Server->FriendlyFire; }
  // The packet thread, started with the first session.
  TPacketCollector& Packets();

  // The password the next client session proves when its server asks
  // (never logged or shown); the front end sets it before joining.
  std::string JoinPassword;
  // A client session ended because its server wants a password (none was
  // given, or a wrong one): called instead of OnError, once the session has
  // been closed, with the server as "host:port" and whether one was given.
  // Unset: that end is reported through OnError like any other.
  std::function<void(const std::string& server, bool wrong)> OnPasswordWanted;
  // Joins the server of the last OnPasswordWanted again, proving password
  // for that session only; false when there is none to join (a session
  // started or closed since).
  bool Rejoin(const std::string& password);
  bool IsServer = false;
  std::unique_ptr<TServer> Server;
  bool IsClient = false;
  std::unique_ptr<TClient> Client;
  TSessionRules* Rules = nullptr;  // not owned; set by the game layer
  // How long a peer may take none of its pending output before it is dropped.
  uint32_t StallMs = 10000;
  // Failures of the session (message, source "UNetwork"); the game driver
  // wires it to its error report. Called after the session has been closed.
  std::function<void(const std::string& message, const std::string& source)> OnError;

  // Discovery: the port servers answer on (0: any free port, negative: no
  // answers) and where the Join dialog's queries go (comma-separated
  // host[:port]; empty: the broadcast addresses).
  int32_t DiscoveryPort = kDefaultDiscoveryPort;
  std::string DiscoveryTargets;
  // The game layer fills in the map and the players (bots included).
  std::function<void(TServerInfo& info)> DescribeGame;
  // Open while a server session runs; polled by Poll.
  TDiscoveryResponder Responder;
  // The Join dialog's search; polled by Poll whatever the session.
  TDiscoveryBrowser Finder;
  // The Internet list, which asks Masters; polled by Poll whatever the session.
  TServerBrowser Internet;

  // Masters a server announces itself to ("host[:port]"; none: it stays
  // private and sends nothing beyond its players), read when a server starts;
  // the Internet list asks the same.
  std::vector<std::string> Masters;
  // The game layer fills in the bots and every player (kills, ping, name).
  std::function<void(TServerStatus& status)> DescribePlayers;
  TQueryResponder Queries;
  // The addresses a server refuses; read from Bans.Path as each server
  // session starts (the driver names the file; empty: kept in memory only).
  TBanList Bans;
  TMasterAnnouncer Announcer;

 private:
  void Report(const std::string& message);
  // The server's out-of-band answers and heartbeats (public_server.cpp).
  void OpenPublic();
  void PollPublic();
  void ClosePublic(TServer& server);
  // Starts the client of a Connect whose name was found (join_by_name.cpp).
  void PollJoin();
  struct TPendingJoin {
    std::string Host, PlayerName;
    int32_t TCPPort = 0, UDPPort = 0;
  };
  std::optional<TPendingJoin> pendingJoin;
  // Closes the client session that wants a password and tells OnPasswordWanted.
  void AskForPassword();
  struct TRejoin {
    std::string Host, PlayerName;
    int32_t TCPPort = 0, UDPPort = 0;
    uint32_t Address = 0;
  };
  std::optional<TRejoin> rejoin;
  std::unique_ptr<TNameResolver> joinResolver;
  std::unique_ptr<TPacketCollector> packets;
  std::string pendingError;
};

// Whole run: created by InitModules and freed by ShutdownModules; null only
// before and after (and in tests that do not make one).
extern TNetwork* Network;
