// The password's gate of a server: a connection proves the password
// (secret_proof.h) before it takes a slot, so one that cannot learns nothing
// of the game and takes nobody's place; and a started client proves the
// admin password to run the server's commands. Wrong secrets from one
// address are limited (TWrongAttempts) and logged at most once a minute;
// neither secret is ever logged.
#include <algorithm>
#include <utility>

#include "net/farewell.h"
#include "net/net_log.h"
#include "net/server.h"
#include "net/session_socket.h"

namespace {

// Connections proving the password at once, and from one address; more are
// refused as by a full server, so one address cannot hold the gate shut.
constexpr size_t kMaxJoining = 16;
constexpr long kMaxJoiningPerAddress = 2;

TNetMessage ChallengeMessage(const std::string& challenge, const char* kind) {
  return MakeMessage(ServerMsg::Challenge, challenge.substr(0, kChallengeHex / 2), challenge.substr(kChallengeHex / 2),
                     kind);
}

std::string ProofOf(const TNetMessage& m) { return m.S1 + m.S2 + m.S3; }

}  // namespace

bool TServer::MayTry(uint32_t address) {
  if (!wrongSecrets.Blocked(address, SteadyMs())) return true;
  uint64_t refused = 0;
  if (wrongLog.Note(SteadyMs(), refused))
    NetLog("Too many wrong passwords, last from " + DottedAddress(address) + " (" + std::to_string(refused) +
           " refused since the last line)");
  return false;
}

void TServer::WrongSecret(uint32_t address, const char* which) {
  wrongSecrets.Wrong(address, SteadyMs());
  uint64_t wrong = 0;
  if (wrongLog.Note(SteadyMs(), wrong))
    NetLog(std::string("Wrong ") + which + ", last from " + DottedAddress(address) + " (" + std::to_string(wrong) +
           " since the last line)");
}

void TServer::ChallengeJoin(std::shared_ptr<TConnection> c, uint32_t address, uint16_t port) {
  if (!MayTry(address)) return Refuse(std::move(c), PasswordFarewell(true));
  if (joining.size() >= kMaxJoining ||
      std::count_if(joining.begin(), joining.end(), [&](const TJoining& j) { return j.Address == address; }) >=
          kMaxJoiningPerAddress)
    return Refuse(std::move(c), MakeMessage(ServerMsg::ServerFull));
  const std::string challenge = NewChallenge();
  PushMessage(packets, c.get(), ChallengeMessage(challenge, "join"));
  joining.push_back({std::move(c), address, port, challenge, SteadyMs()});
}

void TServer::PollJoinGate(TSessionRules* rules) {
  const uint64_t now = SteadyMs();
  std::erase_if(joining, [&](TJoining& j) {
    if (packets->Failed(*j.Connection)) {
      packets->Close(j.Connection);
      return true;
    }
    uint8_t bytes[kMessageSize];
    const TReadResult r = ReadMessage(*j.Connection, bytes);
    TNetMessage m;
    if (r == TReadResult::Gone || (r == TReadResult::Message && !DecodeMessage(bytes, m))) {
      packets->Close(j.Connection);
      return true;
    }
    if (r == TReadResult::Nothing || m.Code != ClientMsg::Proof) {
      if (now - j.Since <= ProofTimeoutMs) return false;
      // A client of an older revision does not know the challenge: a chat
      // line is the one thing it shows.
      PushMessage(packets, j.Connection.get(),
                  ChatLineMessage("This server needs a password: a newer version of the game can give it."));
      Refuse(std::move(j.Connection), PasswordFarewell(false));
      return true;
    }
    if (!MayTry(j.Address)) {
      Refuse(std::move(j.Connection), PasswordFarewell(true));
    } else if (ProofMatches(Password, "join", j.Challenge, ProofOf(m))) {
      Admit(std::move(j.Connection), j.Address, j.Port, rules);
    } else {
      WrongSecret(j.Address, "passwords");
      Refuse(std::move(j.Connection), PasswordFarewell(false));
    }
    return true;
  });
}

TVerdict TServer::AdminLogin(TServerClient& client, const TNetMessage& m) {
  if (!client.Started) return TVerdict::Ignored;
  auto tell = [&](const std::string& line) { client.Send(ChatLineMessage(line)); };
  if (m.Code == ClientMsg::AdminLogin) {
    if (AdminPassword.empty()) tell("This server has no admin password.");
    else if (!MayTry(client.PeerAddress)) tell("Too many wrong passwords: try again in a minute.");
    else client.Send(ChallengeMessage(client.AdminChallenge = NewChallenge(), "admin"));
    return TVerdict::Handled;
  }
  // A proof answers the challenge last sent, once: a new login, a new challenge.
  const std::string challenge = std::exchange(client.AdminChallenge, "");
  if (challenge.empty()) return TVerdict::Ignored;
  if (!MayTry(client.PeerAddress)) {
    tell("Too many wrong passwords: try again in a minute.");
  } else if (ProofMatches(AdminPassword, "admin", challenge, ProofOf(m))) {
    client.Admin = true;
    NetLog("Admin rights for client " + std::to_string(client.Index) + " at " + DottedAddress(client.PeerAddress));
    tell("You are an admin: sv <command> runs a server command.");
  } else {
    WrongSecret(client.PeerAddress, "admin passwords");
    tell("Wrong admin password.");
  }
  return TVerdict::Handled;
}
