// Reading the queries and writing the answers of server_query.h.
#include "net/server_query.h"

#include <algorithm>

#include "core/convert.h"
#include "net/network_message.h"
#include "net/out_of_band.h"

namespace {

// The headers end in a newline, so the infostring's text begins on the line after the command
// word; DecodeInfoResponse strips this same prefix.
constexpr std::string_view kInfoResponse = "infoResponse\n";
constexpr std::string_view kStatusResponse = "statusResponse\n";
// Counts a server may report; beyond them an answer is not believed.
constexpr int32_t kMaxClientsKnown = 65535;

// Builds the keys that both answers share. An empty challenge leaves the "challenge" key out, so a
// query that gave none gets an answer without one.
TInfoString StatusInfo(const TServerStatus& status, const std::string& challenge) {
  TInfoString info;
  if (!challenge.empty()) info.Set("challenge", challenge);
  info.Set("gamename", kGameName);
  info.Set("protocol", QueryProtocol());
  info.Set("hostname", status.Info.Name);
  info.Set("mapname", status.Info.Map);
  // Clamped as readers check them: a count beyond the maximum gets a server refused.
  const int32_t maxClients = std::max(1, status.Info.MaxPlayers);
  // For example, MaxPlayers 0 and Players 5 become sv_maxclients 1 and clients 1, and bots is then
  // clamped to 0..1. This keeps the answer inside the ranges DecodeInfoResponse accepts.
  const int32_t clients = std::clamp(status.Info.Players, 0, maxClients);
  info.Set("clients", clients);
  info.Set("bots", std::clamp(status.Bots, 0, clients));
  info.Set("sv_maxclients", maxClients);
  info.Set("roundtime", std::max(0, status.RoundTime));
  info.Set("needpass", status.Info.NeedsPassword ? 1 : 0);
  // Players join over TCP, whose port a list of UDP addresses does not give.
  if (status.Info.TCPPort > 0 && status.Info.TCPPort <= 65535) info.Set("tcpport", status.Info.TCPPort);
  return info;
}

}  // namespace

// The "protocol" number is kNetRevision read as an integer, with 0 given to StrToIntDef as the
// fallback.
int32_t QueryProtocol() { return StrToIntDef(kNetRevision, 0); }

std::optional<TServerQuery> ParseServerQuery(const uint8_t* data, size_t size) {
  TOutOfBandLine line;
  if (!SplitOutOfBandLine(OutOfBandText(data, size), line)) return std::nullopt;
  TServerQuery query;
  if (line.Command == "getinfo")
    query.Kind = TQueryKind::Info;
  else if (line.Command == "getstatus")
    query.Kind = TQueryKind::Status;
  else
    return std::nullopt;
  // Only the first word after the command is taken as the challenge, and any later words are
  // ignored. A first word that fails ValidChallenge rejects the whole query rather than just
  // dropping the challenge.
  if (!line.Words.empty()) {
    if (!ValidChallenge(line.Words[0])) return std::nullopt;
    query.Challenge = std::string(line.Words[0]);
  }
  return query;
}

std::string EncodeServerQuery(TQueryKind kind, const std::string& challenge) {
  std::string text = kind == TQueryKind::Info ? "getinfo" : "getstatus";
  if (!challenge.empty()) text += " " + challenge;
  return OutOfBandPacket(text);
}

std::string EncodeInfoResponse(const TServerStatus& status, const std::string& challenge) {
  return OutOfBandPacket(std::string(kInfoResponse) + StatusInfo(status, challenge).Text());
}

std::string EncodeStatusResponse(const TServerStatus& status, const std::string& challenge) {
  // The infostring gets its own newline here, so the player lines start on the next line.
  std::string packet = OutOfBandPacket(std::string(kStatusResponse) + StatusInfo(status, challenge).Text() + "\n");
  for (const TStatusPlayer& player : status.Players) {
    // Negative pings go out as 0. The name is cut to kDiscoveryMaxText and passed through
    // InfoValue before it is quoted.
    const std::string line = std::to_string(player.Kills) + " " + std::to_string(std::max(0, player.Ping)) + " \"" +
                             InfoValue(player.Name.substr(0, kDiscoveryMaxText)) + "\"\n";
    // Players are added in order until one does not fit, and all later players are dropped. For
    // example, a 1380-byte packet and a 25-byte line make 1405, which is over kMaxAnswerSize, so
    // the loop stops there.
    if (packet.size() + line.size() > kMaxAnswerSize) break;
    packet += line;
  }
  return packet;
}

std::optional<TInfoResponse> DecodeInfoResponse(const uint8_t* data, size_t size) {
  std::string_view text = OutOfBandText(data, size);
  if (!StartsWith(text, kInfoResponse)) return std::nullopt;
  text.remove_prefix(kInfoResponse.size());
  // Some servers end the infostring with a newline or a NUL.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.remove_suffix(1);
  std::optional<TInfoString> info = ParseInfoString(text);
  if (!info) return std::nullopt;
  TInfoResponse r;
  const std::string* gameName = info->Find("gamename");
  const std::optional<int32_t> protocol = info->Number("protocol", 0, 1 << 30);
  const std::optional<int32_t> maxClients = info->Number("sv_maxclients", 1, kMaxClientsKnown);
  // The game name must be non-empty and contain no space. A missing key or an out-of-range
  // required number rejects the whole answer.
  if (!gameName || gameName->empty() || gameName->find(' ') != std::string::npos || !protocol || !maxClients ||
      !info->Find("hostname") || !info->Find("mapname"))
    return std::nullopt;
  // The range for clients depends on sv_maxclients, so it is checked only after that key passes.
  // With sv_maxclients 8, a clients value of 9 gives nothing.
  const std::optional<int32_t> clients = info->Number("clients", 0, *maxClients);
  if (!clients) return std::nullopt;
  if (const std::string* challenge = info->Find("challenge")) {
    if (!ValidChallenge(*challenge)) return std::nullopt;
    r.Challenge = *challenge;
  }
  r.GameName = *gameName;
  r.Protocol = *protocol;
  r.MaxClients = *maxClients;
  r.Clients = *clients;
  // Bots are bounded by clients in the same way. When Number gives nothing for an optional key,
  // the value falls back to 0, and only a needpass of exactly 1 counts as a password.
  r.Bots = info->Number("bots", 0, *clients).value_or(0);
  r.TCPPort = info->Number("tcpport", 1, 65535).value_or(0);
  r.NeedsPassword = info->Number("needpass", 0, 1).value_or(0) == 1;
  r.Info = std::move(*info);
  return r;
}
