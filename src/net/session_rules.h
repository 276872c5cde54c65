// The game's side of a session as the net layer sees it: the rules that take
// what arrives (TSessionRules, installed by the game layer) and the tap that
// sees a client's stream (the demo recorder is one).
#pragma once
#include <cstdint>
#include <string>

#include "net/net_codec.h"

class TServerClient;

// What the rules made of a message. Unknown codes are ignored, but a peer
// that keeps sending them, or sends one Garbage message, is dropped.
enum class TVerdict { Handled, Ignored, Unknown, Garbage };

// Every call comes on the main thread from TNetwork::Poll or from the event
// handler's timed sends.
class TSessionRules {
 public:
  virtual ~TSessionRules() = default;
  // Server: a client took slot `client.Index` (its character is Index + 1).
  virtual void ClientJoined(TServerClient& client) = 0;
  virtual TVerdict ClientMessage(TServerClient& client, const TNetMessage& message) = 0;
  // Server: slot `slot` is being freed (the others have been told).
  virtual void ClientLeft(int32_t slot) = 0;
  // Server: a connection arrives while every slot is taken. True when the
  // rules freed one (a bot gave its place up), so the newcomer is accepted.
  virtual bool MakeRoomForJoin() { return false; }
  // Server: a datagram from the address of this client's UDP socket.
  virtual void ClientDatagram(TServerClient& client, const TDatagram& datagram) = 0;
  // Client: a message or a datagram from the server.
  virtual TVerdict ServerMessage(const TNetMessage& message) = 0;
  virtual void ServerDatagram(const TDatagram& datagram) = 0;
  // The event handler's timed sends.
  virtual void SendPositions() = 0;
  virtual void SendDirtyStates() = 0;
  virtual void MarkLocalDirty() = 0;
  virtual void SendChat(const std::string& text, bool teamOnly) = 0;
};

// Sees the stream a client is given: on a client what arrives from the
// server, on a server what it sends to every client (the game layer adds the
// position datagrams of every character). The demo recorder is one.
class TSessionTap {
 public:
  virtual ~TSessionTap() = default;
  virtual void Message(const TNetMessage& message) = 0;
  virtual void Datagram(const TDatagram& datagram) = 0;
};
