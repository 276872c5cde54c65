// kick, ban, unban, banlist, mute and unmute. A player is named by the slot
// `status` shows or by name: a name that matches exactly one player (case
// aside) or, failing that, is part of exactly one player's name; a name with
// spaces is given in double quotes. Bots are left to kickbot.
#include "game/admin_commands.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "core/convert.h"
#include "core/log_sources.h"
#include "core/logger.h"
#include "game/characters.h"
#include "game/ki.h"
#include "game/net_rules.h"
#include "net/ban_list.h"
#include "net/farewell.h"
#include "net/infostring.h"
#include "net/network.h"

namespace {

// Runs the six moderation commands from one table: RunAdminCommand picks the entry whose name the
// line carries and hands its handler the argument text, the print callback and who typed it. Each
// handler needs a running server and prints kNoServer without one. Arguments are split off with
// FirstWord, and players are resolved by FindPlayer, which skips bots. The handler acts through
// the server or Network->Bans, logs with Logged and prints a confirmation. AdminCommandHelp reads
// the same table, so help and dispatch list the same commands in the same order.
constexpr const char* kNoServer = "This machine runs no server.";

// Null both when there is no Network and when this machine is only a client.
TServer* RunningServer() { return Network && Network->IsServer ? Network->Server.get() : nullptr; }

void Logged(const std::string& who, const std::string& what) {
  // Without a Logger the action still happens and is still printed; only the log line is lost.
  if (Logger) Logger->LogInfo(who + ": " + what, LogSource::Admin);
}

// The first word of text (or a double-quoted run) and what follows it.
std::pair<std::string, std::string> FirstWord(const std::string& text) {
  // An empty or all-space text gives two empty strings. For `"Big Bob" spam` the closing quote is
  // at 8, so the word is "Big Bob" and the rest starts at 10, skipping the one character after the
  // quote. An unclosed quote falls through and stays part of a plain word.
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  size_t end = 0, next = 0;
  if (text[start] == '"' && (end = text.find('"', start + 1)) != std::string::npos) {
    next = end + 1;
    return {text.substr(start + 1, end - start - 1), next < text.size() ? text.substr(next + 1) : ""};
  }
  end = text.find(' ', start);
  if (end == std::string::npos) return {text.substr(start), ""};
  return {text.substr(start, end - start), text.substr(end + 1)};
}

std::string NameOf(int32_t slot) {
  // Characters are numbered from 1 and slots from 0, hence slot + 1; a missing character gives an
  // empty name.
  const TCharacter* c = Characters ? Characters->At(slot + 1) : nullptr;
  return c ? c->Name : "";
}

// "slot 2 "Bob" (203.0.113.7)"
std::string Who(const TServerClient& client) {
  return "slot " + std::to_string(client.Index) + " \"" + NameOf(client.Index) + "\" (" +
         DottedAddress(client.PeerAddress) + ")";
}

// The slot of the connected player target names; prints why when none.
TServerClient* FindPlayer(TServer& server, const std::string& target, const TCommandPrint& print) {
  // A slot whose character KI reports as a bot counts as empty, so no command here can target a
  // bot.
  auto human = [&](int32_t slot) -> TServerClient* {
    TServerClient* c = server.Slot(slot);
    return c && !(KI && KI->IsBot(slot + 1)) ? c : nullptr;
  };
  if (target.empty()) {
    print("Name a player by slot or name (status lists them).");
    return nullptr;
  }
  // A target that DecimalNumber accepts in 0..254 is only ever a slot and is never tried as a
  // name.
  if (const std::optional<int32_t> slot = DecimalNumber(target, 0, 254)) {
    if (TServerClient* c = human(*slot)) return c;
    print("No player in slot " + target + ".");
    return nullptr;
  }
  const std::string wanted = LowerCase(target);
  std::vector<TServerClient*> exact, partial;
  for (int32_t slot = 0; slot < server.ClientCount; ++slot) {
    TServerClient* c = human(slot);
    if (!c) continue;
    const std::string name = LowerCase(NameOf(slot));
    if (name == wanted) exact.push_back(c);
    else if (name.find(wanted) != std::string::npos) partial.push_back(c);
  }
  // Exact matches win over partial ones: with "Bob" and "Bobby" playing, "bob" finds exactly Bob,
  // even though both names contain it.
  const std::vector<TServerClient*>& found = exact.empty() ? partial : exact;
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    print("No player is called \"" + target + "\".");
    return nullptr;
  }
  std::string list;
  for (const TServerClient* c : found)
    list += (list.empty() ? "" : ", ") + std::string("slot ") + std::to_string(c->Index) + " \"" + NameOf(c->Index) + "\"";
  print("Several players match \"" + target + "\": " + list + "; give the slot.");
  return nullptr;
}

// Text made only of digits, dots and a slash is meant as an address.
bool LooksLikeAddress(const std::string& text) {
  return text.find_first_not_of("0123456789./") == std::string::npos && text.find_first_of("./") != std::string::npos;
}

std::string ForHowLong(int64_t minutes) {
  // 0 minutes reads "for good", 1 reads "for 1 minute" and 5 reads "for 5 minutes".
  return minutes == 0 ? "for good" : "for " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::string Because(const std::string& reason) { return reason.empty() ? "" : ": " + reason; }

// The player the first word of arg names on the running server, and the
// rest of arg; a null player when there is none (why is printed).
std::pair<TServerClient*, std::string> Targeted(const std::string& arg, const TCommandPrint& print) {
  TServer* server = RunningServer();
  if (!server) {
    print(kNoServer);
    return {};
  }
  auto [target, rest] = FirstWord(arg);
  return {FindPlayer(*server, target, print), rest};
}

void Kick(const std::string& arg, const TCommandPrint& print, const std::string& who) {
  const auto [client, rest] = Targeted(arg, print);
  if (!client) return;
  const std::string reason = CleanReason(rest);
  const std::string player = Who(*client);
  // The reason goes to the player in the kick message and, with Because's ": " prefix, into the
  // server's own note.
  client->Server.SendAway(client->Index, KickedMessage(reason), "kicked" + Because(reason), Network->Rules);
  Logged(who, "kicked " + player + Because(reason));
  print("Kicked " + player + Because(reason) + ".");
}

// Every connected player the ban covers is sent away; returns how many.
int SendAwayBanned(TServer& server, const TBan& ban, int64_t minutes) {
  int sent = 0;
  for (int32_t slot = 0; slot < server.ClientCount; ++slot) {
    TServerClient* c = server.Slot(slot);
    if (!c || !c->Connection || !ban.Covers(c->PeerAddress)) continue;
    server.SendAway(slot, BannedMessage(minutes, ban.Reason), "banned" + Because(ban.Reason), Network->Rules);
    ++sent;
  }
  return sent;
}

void Ban(const std::string& arg, const TCommandPrint& print, const std::string& who) {
  TServer* server = RunningServer();
  if (!server) return print(kNoServer);
  auto [target, rest] = FirstWord(arg);
  TBan ban;
  // Addresses are tried before names. A slot number has no dot, so it still reaches FindPlayer.
  if (LooksLikeAddress(target)) {
    if (!ParseAddressRange(target, ban.Address, ban.Prefix))
      return print("Not an address or range: " + target + " (a.b.c.d or a.b.c.d/0..32).");
  } else if (const TServerClient* client = FindPlayer(*server, target, print)) {
    ban.Address = client->PeerAddress;
  } else {
    return;
  }
  int64_t minutes = 0;
  const auto [word, after] = FirstWord(rest);
  // The second word counts as minutes only when it is all digits; otherwise it begins the reason.
  // "ban 3 griefing" bans for good, while "ban 3 30 griefing" bans for 30 minutes.
  if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
    const std::optional<int32_t> n = DecimalNumber(word, 0, static_cast<int32_t>(kMaxBanMinutes));
    if (!n) return print("A ban lasts 0 (for good) to " + std::to_string(kMaxBanMinutes) + " minutes.");
    minutes = *n;
    rest = after;
  }
  ban.Reason = CleanReason(rest);
  // Until is on the ban list's clock in seconds (30 minutes gives Clock() + 1800), and 0 marks a
  // ban for good.
  ban.Until = minutes == 0 ? 0 : Network->Bans.Clock() + minutes * 60;
  const std::string error = Network->Bans.Add(ban);
  // An error from Add is printed without stopping the command. Players are sent away only when
  // Find then finds a ban for the address.
  if (!error.empty()) print(error);
  if (!Network->Bans.Find(ban.Address)) return;
  const int sent = SendAwayBanned(*server, ban, minutes);
  const std::string what = RangeText(ban.Address, ban.Prefix) + " " + ForHowLong(minutes) + Because(ban.Reason) +
                           " (" + std::to_string(sent) + (sent == 1 ? " player" : " players") + " sent away)";
  Logged(who, "banned " + what);
  print("Banned " + what + ".");
}

void Unban(const std::string& arg, const TCommandPrint& print, const std::string& who) {
  if (!RunningServer()) return print(kNoServer);
  uint32_t address = 0;
  // The prefix stays 32 unless the text gives a range. Remove is asked for this exact address and
  // prefix.
  int32_t prefix = 32;
  const std::string target = FirstWord(arg).first;
  if (!ParseAddressRange(target, address, prefix))
    return print("Not an address or range: " + target + " (a.b.c.d or a.b.c.d/0..32).");
  const std::string range = RangeText(address, prefix);
  if (!Network->Bans.Remove(address, prefix)) return print(range + " is not banned (banlist lists the bans).");
  Logged(who, "unbanned " + range);
  print("Unbanned " + range + ".");
}

void BanList(const TCommandPrint& print) {
  if (!RunningServer()) return print(kNoServer);
  const std::vector<TBan> bans = Network->Bans.Current();
  if (bans.empty()) return print("No address is banned.");
  for (const TBan& ban : bans) {
    // A MinutesLeft of 0 is shown as "for good", matching how Ban stores bans with no end.
    const int64_t left = Network->Bans.MinutesLeft(ban);
    print(RangeText(ban.Address, ban.Prefix) + " " +
          (left == 0 ? "for good" : "for " + std::to_string(left) + " more minute" + (left == 1 ? "" : "s")) +
          Because(ban.Reason));
  }
}

void Mute(const std::string& arg, const TCommandPrint& print, const std::string& who) {
  const auto [client, rest] = Targeted(arg, print);
  if (!client) return;
  int64_t minutes = 0;
  // Unlike ban, any word after the player must be a number of minutes, so "mute bob spam" is
  // refused.
  if (const std::string word = FirstWord(rest).first; !word.empty()) {
    const std::optional<int32_t> n = DecimalNumber(word, 0, static_cast<int32_t>(kMaxBanMinutes));
    if (!n) return print("mute takes the minutes, 0 (until unmute) to " + std::to_string(kMaxBanMinutes) + ".");
    minutes = *n;
  }
  // 0 minutes stores the largest uint64_t, so the mute never runs out; 5 minutes gives SteadyMs()
  // + 300000.
  const uint64_t until = minutes == 0 ? std::numeric_limits<uint64_t>::max()
                                      : SteadyMs() + static_cast<uint64_t>(minutes) * 60000;
  // The mute is held against the peer address, not the slot, so it still applies if the player
  // reconnects from that address.
  client->Server.Mute(client->PeerAddress, until);
  const std::string span = minutes == 0 ? "" : " " + ForHowLong(minutes);
  client->Send(ChatLineMessage("You are muted" + span + ": nobody reads your chat."));
  Logged(who, "muted " + Who(*client) + span);
  print("Muted " + Who(*client) + span + ".");
}

void Unmute(const std::string& arg, const TCommandPrint& print, const std::string& who) {
  TServerClient* client = Targeted(arg, print).first;
  if (!client) return;
  // Unmute reports whether the address was muted; when it was not, the player is told nothing.
  if (!client->Server.Unmute(client->PeerAddress)) return print(Who(*client) + " is not muted.");
  client->Send(ChatLineMessage("You may chat again."));
  Logged(who, "unmuted " + Who(*client));
  print("Unmuted " + Who(*client) + ".");
}

struct TAdminCommand {
  const char* Name;
  void (*Run)(const std::string& arg, const TCommandPrint& print, const std::string& who);
  const char* Usage;
  const char* Help;
};

// Dispatch takes the first entry that matches, in this order. The banlist lambda adapts BanList to
// the shared handler signature.
const TAdminCommand kAdminCommands[] = {
    {"kick", Kick, "kick <slot|name> [reason]", "sends a player away with the reason; the place is free again"},
    {"ban", Ban, "ban <slot|name|address[/prefix]> [minutes] [reason]",
     "refuses the address (or range) for the minutes (none or 0: for good) and sends away whoever plays from it; "
     "kept across restarts"},
    {"unban", Unban, "unban <address[/prefix]>", "lifts the ban of exactly this address or range"},
    {"banlist", [](const std::string&, const TCommandPrint& p, const std::string&) { BanList(p); }, "banlist",
     "lists the bans with the time they have left and their reasons"},
    {"mute", Mute, "mute <slot|name> [minutes]",
     "relays no chat from the player's address for the minutes (none or 0: until unmute or the server stops)"},
    {"unmute", Unmute, "unmute <slot|name>", "lets the player chat again"},
};

}  // namespace

bool RunAdminCommand(const std::string& line, const TCommandPrint& print, const std::string& who) {
  for (const TAdminCommand& c : kAdminCommands)
    if (const std::optional<std::string> arg = CommandArgument(line, c.Name)) {
      c.Run(*arg, print, who);
      return true;
    }
  // False lets the caller try its other commands on the line.
  return false;
}

std::vector<TManualItem> AdminCommandHelp() {
  std::vector<TManualItem> items;
  for (const TAdminCommand& c : kAdminCommands) items.push_back({c.Usage, c.Help});
  return items;
}
