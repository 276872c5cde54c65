// One TCP message before encoding, and the message codes of both directions.
#pragma once
#include <cstdint>
#include <string>

// A code, three strings of at most 25 characters (cut when encoded) and six
// singles.
struct TNetMessage {
  uint8_t Code = 0;
  std::string S1, S2, S3;
  float F[6] = {0, 0, 0, 0, 0, 0};
};

TNetMessage MakeMessage(uint8_t code, std::string s1 = "", std::string s2 = "", std::string s3 = "");
// A console line for clients (server message 5, at most 75 characters).
TNetMessage ChatLineMessage(const std::string& line);

// What a peer sends in the fields older peers leave empty (net_codec.cpp).
// From 2: it stamps its datagrams and understands stamps and shot times.
// From 3: it answers a password challenge (secret_proof.h).
// From 4: a shot carries the view and its number, and the server hands out
// each life's seed of the spread (message 28); peers of older revisions
// cannot play together with it and are told so.
inline constexpr const char* kNetRevision = "4";
inline constexpr int kOldestPlayableRevision = 4;
// The number a peer said, -1 for none or anything else.
int RevisionNumber(const std::string& revision);
// Whether a peer that said revision stamps its datagrams.
bool StampingRevision(const std::string& revision);

// Codes are separate per direction.
namespace ServerMsg {
inline constexpr uint8_t ServerFull = 1, StartLevel = 2, ServerGone = 3, State = 4, Chat = 5, Position = 6,
                         StartInfo = 7, PlayerJoined = 8, PlayerLeft = 9, Armour = 16, Health = 17, Money = 18,
                         Score = 19, RoundOver = 20, Physics = 21, Died = 22, YourIndex = 23;
// Only to clients of this revision (link_stats.h): a ping, the answer to the
// client's, and every player's ping (S1 the first character, F its six).
inline constexpr uint8_t Ping = 24, Pong = 25, Pings = 26;
// Revision 3: prove the secret for S1 + S2 (the challenge), kind S3 ("join"
// before any level message, "admin" after the client asked).
inline constexpr uint8_t Challenge = 27;
// Revision 4: the seed of the spread of the receiver's character's shots for
// this life (S1, decimal), sent as the server revives it.
inline constexpr uint8_t ShotSeed = 28;
}
namespace ClientMsg {
inline constexpr uint8_t Ready = 1, Chat = 2, State = 3, Shot = 4, Died = 5;
// Only to servers of this revision (link_stats.h).
inline constexpr uint8_t Ping = 6, Pong = 7;
// Revision 3: the proof of the last challenge (S1 + S2 + S3, 64 hex
// digits); a started client asks for an admin challenge; an admin's server
// command (S1 + S2 + S3).
inline constexpr uint8_t Proof = 8, AdminLogin = 9, AdminCommand = 10;
}
