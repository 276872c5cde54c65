// Why a server sends a player away: message 3 (the server is gone) with
// fields older clients leave unread, so they show their usual "Server
// Disconnected" and clients of this revision show the reason.
//   S1  "kicked", "banned" (for good) or "banned N" (N minutes left),
//       "password" (a wrong one) or "password wait" (too many wrong ones)
//   S2  the reason, its first 25 bytes; S3 the next 25
#pragma once
#include <cstdint>
#include <string>

#include "net/network_message.h"

// minutesLeft 0: a ban for good (ignored for a kick).
TNetMessage KickedMessage(const std::string& reason);
TNetMessage BannedMessage(int64_t minutesLeft, const std::string& reason);
TNetMessage PasswordFarewell(bool tooMany);
// Message 3 says the password given was wrong (not that there were too
// many): the player may try another.
bool WrongPasswordFarewell(const TNetMessage& message);
TNetMessage VersionFarewell();
// The chat line (at most 75 characters) an older client reads before the
// version farewell, which it does not know.
std::string VersionText();
// What a client tells its player about message 3; anything it cannot read
// is the plain disconnect.
std::string FarewellText(const TNetMessage& message);
