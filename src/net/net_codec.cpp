// Wire format. Every number is little-endian; singles are IEEE 754.
//
// TCP message, exactly 104 bytes on the stream, no other framing:
//   offset  size  field
//     0      1    code (separate code tables per direction)
//     1      1    S1 length, 0..25 (anything larger: the message is garbage)
//     2     25    S1 text, 8-bit characters; bytes past the length are zero
//    27      1    S2 length
//    28     25    S2 text
//    53      1    S3 length
//    54     25    S3 text
//    79      1    unused, zero
//    80      4    F1 single
//    84      4    F2
//    88      4    F3
//    92      4    F4
//    96      4    F5
//   100      4    F6
// Integers travel as decimal text in a string, the speed of code 21 as float
// text with "." as separator.
//
// Fields a peer that does not know them leaves empty and ignores:
//   client 1 (ready), S1: kNetRevision when the client stamps its datagrams
//   server 7 (start information), S2: kNetRevision when the server stamps its
//     datagrams
//   only between peers of this revision: the pings of link_stats.cpp (client
//     6 and 7, server 24 and 25) and the server's ping table, 26
//   server 3 (the server is gone), S1-S3: why, when the server sent the
//     player away (farewell.h)
//   only between peers of revision 3 (secret_proof.h): server 27, the
//     challenge (S1 + S2: 48 hex digits, S3: "join" or "admin"); client 8,
//     the proof (S1 + S2 + S3: 64 hex digits); client 9, a started client
//     asks for an admin challenge; client 10, an admin's server command
//     (S1 + S2 + S3). A server with a password sends 27 "join" before any
//     other message and takes the connection into a slot only after the
//     proof; a client of an older revision does not answer and is told in a
//     chat line (5) before it is sent away
//   client 4 (shot), S1: the server's clock (ms, low 14 bits) of the picture
//     the shooter saw, decimal; the server resolves the shot there
//   revision 4, which older peers cannot play with: client 4 (shot) carries
//     S2 the shot's number in this life (decimal, 1 for the first), S3 the
//     life's seed it drew from (decimal), F1-F3 the eye, F4 yaw and F5 pitch
//     of the view (degrees), F6 the cone's half-angle the shooter drew in
//     (degrees); the server refuses a number that is not the next one or
//     another life's seed, draws the same direction (shot_spread.h) and never
//     takes a cone narrower than half its own estimate. Server 28 (shot
//     seed), S1: the seed of the receiver's character's new life, decimal,
//     sent before its revival's messages. A server refuses a ready message
//     (1) whose S1 is older than 4 with a chat line (5) saying why and
//     message 3, S1 "version"; a client leaves a server whose start
//     information (7) says an older revision in S2
//
// UDP datagram, 24 bytes:
//     0      4    X single
//     4      4    Y
//     8      4    Z
//    12      4    yaw, degrees
//    16      4    pitch, degrees
//    20      1    from the server: the character's health, low 8 bits; from a client: 1
//    21      1    character index
//    22      2    little-endian: bits 0-13 the sender's clock in ms modulo 16384,
//                 bits 14-15 the character's shots modulo 4 (zero from a peer
//                 that leaves the bytes unused; see the ready and start messages)
#include "net/net_codec.h"

#include "core/byte_reader.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kStringOffsets[3] = {1, 27, 53};
constexpr size_t kFloatOffset = 80;

}  // namespace

void EncodeMessage(const TNetMessage& message, uint8_t out[kMessageSize]) {
  std::memset(out, 0, kMessageSize);
  out[0] = message.Code;
  const std::string* strings[3] = {&message.S1, &message.S2, &message.S3};
  for (int i = 0; i < 3; ++i) {
    const size_t n = strings[i]->size() < kMaxStringLength ? strings[i]->size() : kMaxStringLength;
    out[kStringOffsets[i]] = static_cast<uint8_t>(n);
    std::memcpy(out + kStringOffsets[i] + 1, strings[i]->data(), n);
  }
  for (int i = 0; i < 6; ++i) StoreLEFloat(out + kFloatOffset + 4 * i, message.F[i]);
}

bool DecodeMessage(const uint8_t in[kMessageSize], TNetMessage& message) {
  message.Code = in[0];
  std::string* strings[3] = {&message.S1, &message.S2, &message.S3};
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    size_t n = in[kStringOffsets[i]];
    if (n > kMaxStringLength) {
      ok = false;
      n = 0;
    }
    strings[i]->assign(reinterpret_cast<const char*>(in + kStringOffsets[i] + 1), n);
  }
  for (int i = 0; i < 6; ++i) message.F[i] = LoadLEFloat(in + kFloatOffset + 4 * i);
  return ok;
}

void EncodeDatagram(const TDatagram& d, uint8_t out[kDatagramSize]) {
  std::memset(out, 0, kDatagramSize);
  const float values[5] = {d.X, d.Y, d.Z, d.Yaw, d.Pitch};
  for (int i = 0; i < 5; ++i) StoreLEFloat(out + 4 * i, values[i]);
  out[20] = d.Health;
  out[21] = d.Index;
  out[22] = static_cast<uint8_t>(d.Stamp & 0xFF);
  out[23] = static_cast<uint8_t>(d.Stamp >> 8);
}

TDatagram DecodeDatagram(const uint8_t in[kDatagramSize]) {
  TDatagram d;
  d.X = LoadLEFloat(in);
  d.Y = LoadLEFloat(in + 4);
  d.Z = LoadLEFloat(in + 8);
  d.Yaw = LoadLEFloat(in + 12);
  d.Pitch = LoadLEFloat(in + 16);
  d.Health = in[20];
  d.Index = in[21];
  d.Stamp = static_cast<uint16_t>(in[22] | (in[23] << 8));
  return d;
}

TNetMessage MakeMessage(uint8_t code, std::string s1, std::string s2, std::string s3) {
  TNetMessage m;
  m.Code = code;
  m.S1 = std::move(s1);
  m.S2 = std::move(s2);
  m.S3 = std::move(s3);
  return m;
}

int RevisionNumber(const std::string& revision) {
  // A number is all a revision is.
  if (revision.size() > 4 || revision.empty() || revision.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(revision);
}

// Any later revision stamps too.
bool StampingRevision(const std::string& revision) { return RevisionNumber(revision) >= 2; }

TNetMessage ChatLineMessage(const std::string& line) {
  auto piece = [&](size_t at) { return at < line.size() ? line.substr(at, 25) : std::string(); };
  return MakeMessage(ServerMsg::Chat, piece(0), piece(25), piece(50));
}
