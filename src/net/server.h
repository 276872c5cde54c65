// A server session's slots and sockets: one TCP connection per client with
// 104-byte messages, UDP datagrams of 24 bytes and the out-of-band packets
// that share the UDP port. TCP output goes through the packet thread
// (packet_queue.h); the main thread never writes to a TCP socket.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/link_stats.h"
#include "net/net_codec.h"
#include "net/packet_queue.h"
#include "net/rate_limit.h"
#include "net/secret_proof.h"
#include "net/udp.h"
#include "net/session_rules.h"

class TBanList;
class TServer;

class TServerClient {
 public:
  TServerClient(TServer& server, int32_t index) : Index(index), Server(server) {}
  void Send(const TNetMessage& message);
  void Send(uint8_t code, std::string s1 = "", std::string s2 = "", std::string s3 = "");
  // Server message 6: where the round restart put the client's player.
  void SendPosition(float x, float y, float z);
  // Where this client's datagrams come from and go to: its address and the
  // UDP port it announced (the server's own UDP port until it does).
  void SetUDPPort(uint16_t port) { UDPPort = port; }

  bool Dirty = false;    // the client's character needs a state message
  bool Started = false;  // the client has answered the start message
  int32_t Index;
  TServer& Server;
  std::shared_ptr<TConnection> Connection;  // null in tests without sockets
  uint32_t PeerAddress = 0;                 // IPv4, host byte order
  uint16_t PeerPort = 0;
  uint16_t UDPPort = 0;
  int32_t UnknownCodes = 0;
  bool PeerStamps = false;  // its ready message said it stamps its datagrams
  bool Admin = false;       // it proved the admin password
  std::string AdminChallenge;  // the one it was sent; empty: none outstanding
  TLinkStats Link;
};

inline constexpr int32_t kMaxRoundTime = 3600;

class TServer {
 public:
  TServer(int32_t maxPlayers, int32_t udpPort, int32_t tcpPort, int32_t goldPerRound, bool friendlyFire,
          std::string serverName);
  ~TServer();

  // Listens on TCPPort and UDPPort (0: any free port; the port taken is
  // stored). False with the error text when a socket cannot be opened.
  bool Open(TPacketCollector& packets, std::string& error);
  // Accepts, reads what the clients sent, hands it to the rules, drops the
  // connections that failed. Never blocks.
  void Poll(TSessionRules* rules);

  // The first free slot, else a new one at the end; returns its number.
  int32_t AddClient();
  // Frees slot k (nothing when it is free or out of range) without telling
  // anybody; Drop is the disconnect.
  void RemoveClient(int32_t slot);
  // The disconnect of slot k: message 9 to the others, one log line, the
  // socket closed once its queued messages are written, the rules told.
  void Drop(int32_t slot, const std::string& why, TSessionRules* rules);
  // Sends slot k away: farewell (farewell.h says why) is written before
  // the socket closes, then as Drop.
  void SendAway(int32_t slot, const TNetMessage& farewell, const std::string& why, TSessionRules* rules);
  // Chat from this address (every player behind it, and whoever joins from
  // it again) is not relayed until untilMs on the steady clock.
  void Mute(uint32_t address, uint64_t untilMs);
  // False when the address was not muted.
  bool Unmute(uint32_t address);
  bool Muted(uint32_t address, uint64_t nowMs);
  // The client in slot k; null for a free slot or a number outside the list.
  TServerClient* Slot(int32_t slot) const;
  int32_t ConnectedCount() const;
  // To every existing client.
  void Broadcast(const TNetMessage& message);
  void SendDatagram(TServerClient& to, const TDatagram& datagram);
  // A decoded message of a client: pings are the link's, the rest the rules'.
  TVerdict LinkMessage(TServerClient& client, const TNetMessage& m, TSessionRules* rules);

  bool HostDirty = false;  // the server's own player (character 0) needs a state message
  // Places of MaxPlayers the server's own machine takes: 1 for the player of
  // a listen server, 0 for a dedicated server (character 0 exists there but
  // is never in use).
  int32_t HostSeats = 1;
  std::vector<std::unique_ptr<TServerClient>> Clients;  // null = free slot
  int32_t ClientCount = 0;                              // length of Clients
  int32_t TCPPort, UDPPort, MaxPlayers;
  std::string ServerName;
  bool FriendlyFire;
  int32_t GoldPerRound;
  // Seconds a round may last before it ends as a draw (0: no limit, at most
  // kMaxRoundTime). Known only to the server: the end reaches clients as any
  // round's end.
  int32_t RoundTime = 0;
  // Seconds from a round's start in which a player who chooses a side spawns
  // at once (0: every newcomer waits for the next round; at most
  // kMaxRoundTime).
  int32_t JoinTime = 15;
  // Test seam: where a message to one client leaves instead of its socket.
  std::function<void(const TServerClient& to, const TNetMessage& message)> Transmit;
  TSessionTap* Tap = nullptr;  // not owned; told of every broadcast
  // Out-of-band packets (out_of_band.h) that reach the UDP port; the poll
  // reads at most kOutOfBandPerPoll of them, beside the game's datagrams.
  std::function<void(const uint8_t* data, size_t size, TServerAddress from)> OutOfBand;
  // What a connection proves before it takes a slot (secret_proof.h; empty:
  // anyone joins), and what a started client proves to run the server's
  // commands (empty: nobody). Never logged or shown.
  std::string Password, AdminPassword;
  // How long a connection may take to prove the password.
  uint32_t ProofTimeoutMs = 10000;
  // Not owned (the session's); connections from the addresses it bans are
  // refused before they take a slot. Null: nobody is refused.
  const TBanList* Bans = nullptr;
  // Bytes from the UDP port: out-of-band answers and heartbeats.
  void SendOutOfBand(TServerAddress to, const std::string& bytes);

 private:
  friend class TServerClient;
  void Accept(TSessionRules* rules);
  // True when address is banned: the connection is told so and closed.
  bool RefuseBanned(std::shared_ptr<TConnection>& c, uint32_t address);
  // Takes the connection into a slot (a bot may give its place up) or
  // refuses it when every place is taken.
  void Admit(std::shared_ptr<TConnection> c, uint32_t address, uint16_t port, TSessionRules* rules);
  // Sends why, then closes the connection.
  void Refuse(std::shared_ptr<TConnection> c, const TNetMessage& why);
  // The password's gate (join_gate.cpp): the challenge to a new connection,
  // the proofs that come back, and the admin login of a started client.
  void ChallengeJoin(std::shared_ptr<TConnection> c, uint32_t address, uint16_t port);
  void PollJoinGate(TSessionRules* rules);
  TVerdict AdminLogin(TServerClient& client, const TNetMessage& m);
  // False (and a line in the log, at most one a minute) when address may
  // not try a secret now.
  bool MayTry(uint32_t address);
  void WrongSecret(uint32_t address, const char* which);
  // False when the client is gone (the slot is then freed).
  bool Receive(TServerClient& client, TSessionRules* rules);
  void ReceiveDatagrams(TSessionRules* rules);
  // Pings to the clients that understand them, and every player's ping.
  void MeasureLinks();

  TPacketCollector* packets = nullptr;
  int listenFd = -1;
  int udpFd = -1;
  uint64_t lastPingTable = 0;
  std::unordered_map<uint32_t, uint64_t> mutes;  // address: until (steady ms)
  TRefusalLog bannedLog;
  // Connections that have not yet proven the password: no slot, no character.
  struct TJoining {
    std::shared_ptr<TConnection> Connection;
    uint32_t Address = 0;
    uint16_t Port = 0;
    std::string Challenge;
    uint64_t Since = 0;
  };
  std::vector<TJoining> joining;
  TWrongAttempts wrongSecrets;
  TRefusalLog wrongLog;
};

