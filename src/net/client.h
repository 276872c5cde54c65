// A client session's connection to its server: the TCP connection, made
// without waiting, and the UDP socket its datagrams come from.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/link_stats.h"
#include "net/net_codec.h"
#include "net/packet_queue.h"
#include "net/session_rules.h"

// The session's end when a server wants a password the player gave none of.
inline constexpr const char* kPasswordNeeded = "This server needs a password.";

class TClient {
 public:
  TClient(std::string host, int32_t tcpPort, int32_t udpPort, std::string playerName);
  ~TClient();

  // Resolves the host and starts connecting without waiting; binds the UDP
  // port (any free one when UDPPort is taken). False with the error text.
  bool Open(TPacketCollector& packets, std::string& error);
  // Completes the connection (at most ConnectTimeoutMs), then reads what the
  // server sent. Returns an error text when the session must end.
  std::string Poll(TSessionRules* rules);
  void Send(const TNetMessage& message);
  void SendDatagram(const TDatagram& datagram);
  bool Connected() const { return Connection != nullptr; }

  bool Started = false;  // the start information has arrived
  bool Dirty = false;    // the local player's state needs sending
  std::string Host;
  int32_t TCPPort, UDPPort;
  std::string ServerName, PlayerName;
  uint16_t LocalUDPPort = 0;  // the port this client's datagrams come from
  bool PeerStamps = false;    // the start information said the server stamps its datagrams
  uint32_t ConnectTimeoutMs = 5000;
  // The server's address already looked up (IPv4, host order); 0: Open looks Host up.
  uint32_t KnownAddress = 0;
  std::shared_ptr<TConnection> Connection;  // null until connected
  TLinkStats Link;
  // Every character's ping as the server last told it (ms, by index).
  std::vector<int32_t> Pings;
  // What the client proves when the server asks (secret_proof.h): the
  // server's password, and the admin password the player typed, kept only
  // until the server's challenge arrives. Never logged or shown.
  std::string Password, PendingAdminPassword;
  // The session ends because the server wants a password: none was given
  // (Password empty) or the one given was wrong. The player may try again.
  bool PasswordWanted = false;
  // Test seam: where a message to the server leaves instead of the socket.
  std::function<void(const TNetMessage& message)> Transmit;
  TSessionTap* Tap = nullptr;  // not owned; told of what arrives, before the rules
  // A decoded message of the server: pings and the ping table are the
  // link's, the rest the rules'.
  TVerdict LinkMessage(const TNetMessage& m, TSessionRules* rules);

 private:
  TPacketCollector* packets = nullptr;
  int connectingFd = -1;
  uint64_t connectStart = 0;
  int udpFd = -1;
  uint32_t serverAddress = 0;  // IPv4, host byte order
  int32_t unknownCodes = 0;
  // What a failed connect adds to its error: the server it tried.
  std::string NoAnswerFrom() const;
  // Answers a challenge (server message 27).
  TVerdict Prove(const TNetMessage& m);
  std::string failure;  // ends the session after the message that caused it
};

