// What the server and the client share of their TCP and UDP sockets: the
// system's own sockets, non-blocking (SDL_net's TCP calls block until the
// peer takes the bytes, which would let one peer stall the game), whole
// 104-byte messages collected from a stream, and the count of unknown codes
// after which a peer is dropped.
#pragma once
#include <cstdint>
#include <string>

#include <netinet/in.h>

#include "net/net_codec.h"
#include "net/packet_queue.h"

enum class TVerdict;

// Whole messages read from one connection per poll.
inline constexpr int kMessagesPerPoll = 4;

// strerror of errno.
std::string SocketError();
sockaddr_in SocketAddress(uint32_t host, uint16_t port);
// A socket bound to `port` on every interface (0: any free port); -1 on failure.
int BoundSocket(int type, uint16_t port);
uint16_t LocalPort(int fd);
// A dotted address or a name, looked up here (blocking); false when unknown.
bool ResolveIPv4(const std::string& host, uint32_t& out);

enum class TReadResult { Message, Nothing, Gone };
// Collects one message from a non-blocking socket; a message that arrives in
// parts is kept in the connection until it is whole.
TReadResult ReadMessage(TConnection& c, uint8_t out[kMessageSize]);
// Queues one message on the packet thread (nothing without either).
void PushMessage(TPacketCollector* packets, TConnection* c, const TNetMessage& message);
// Unknown codes are counted; false when the peer is to be dropped.
bool AcceptableVerdict(TVerdict verdict, int32_t& unknownCodes);
