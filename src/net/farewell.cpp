// The farewell fields of message 3; see farewell.h.
#include "net/farewell.h"

#include "net/ban_list.h"
#include "net/infostring.h"

namespace {

TNetMessage Farewell(std::string kind, const std::string& reason) {
  // The kind goes in S1. The reason is cut to 50 bytes and split into S2 and S3. A 30-byte reason
  // goes as 25 and 5; a 60-byte one as 25 and 25, losing the last 10.
  const std::string cut = reason.substr(0, 50);
  return MakeMessage(ServerMsg::ServerGone, std::move(kind), cut.substr(0, 25), cut.size() > 25 ? cut.substr(25) : "");
}

// Only printable bytes of what a server sent reach the player's screen.
std::string Printable(const std::string& text) {
  std::string clean = text;
  for (char& ch : clean)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  return clean;
}

}  // namespace

TNetMessage KickedMessage(const std::string& reason) { return Farewell("kicked", reason); }

TNetMessage BannedMessage(int64_t minutesLeft, const std::string& reason) {
  // A positive count is sent as, for example, "banned 15". Zero or less sends plain "banned",
  // which FarewellText reads as a ban for good.
  return Farewell(minutesLeft > 0 ? "banned " + std::to_string(minutesLeft) : "banned", reason);
}

TNetMessage PasswordFarewell(bool tooMany) { return Farewell(tooMany ? "password wait" : "password", ""); }

bool WrongPasswordFarewell(const TNetMessage& m) { return m.Code == ServerMsg::ServerGone && m.S1 == "password"; }

TNetMessage VersionFarewell() { return Farewell("version", kNetRevision); }

std::string VersionText() {
  return std::string("This server plays network revision ") + kNetRevision + ": please update your game to join.";
}

std::string FarewellText(const TNetMessage& m) {
  // S2 and S3 are joined again, as Farewell split them.
  const std::string reason = Printable(m.S2 + m.S3);
  const std::string because = reason.empty() ? "." : ": " + reason;
  if (m.S1 == "kicked") return "You were kicked from the server" + because;
  if (WrongPasswordFarewell(m)) return "Wrong password.";
  if (m.S1 == "version")
    return "The server plays network revision " + reason + " and this game plays " + kNetRevision + ".";
  if (m.S1 == "password wait") return "Too many wrong passwords from this address: try again in a minute.";
  if (m.S1 == "banned") return "You are banned from this server for good" + because;
  // The exact "banned" was matched above, so only a kind with a count gets here. A count outside
  // 1..kMaxBanMinutes, or one that is not a number, falls through to the generic text. "banned 1"
  // reads "1 more minute".
  if (m.S1.rfind("banned ", 0) == 0) {
    if (const std::optional<int32_t> minutes = DecimalNumber(m.S1.substr(7), 1, static_cast<int32_t>(kMaxBanMinutes)))
      return "You are banned from this server for " + std::to_string(*minutes) +
             (*minutes == 1 ? " more minute" : " more minutes") + because;
  }
  // Any kind not matched above, including a malformed ban count.
  return "Server Disconnected";
}
