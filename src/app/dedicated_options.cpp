// Parsing the dedicated server's options.
#include "app/dedicated_options.h"

#include <optional>

#include "core/convert.h"
#include "core/ini_file.h"
#include "game/ki.h"
#include "net/infostring.h"
#include "net/network.h"
#include "net/secret_proof.h"

namespace {

// Every key of kOptions is read from this section of config.ini; [Network] is read on its own for
// masters.
constexpr const char* kSection = "Dedicated";

// Chooses which check and which TDedicatedOptions field Apply uses, so several keys can share one
// kind, as tcpport and udpport share Port and both passwords share Password.
enum class TKind { Text, Port, Discovery, Players, Bots, Gold, RoundTime, JoinTime, Flag, Skill, Name, Master, MatchRounds, MatchTime, Control, Password, Maps, MapRounds, MapTime };

struct TOption {
  const char* Key;  // "--<key>" and the config.ini key
  TKind Kind;
  const char* Value;  // what the value is called in the help
  // The help text, which ends with the default in brackets; DedicatedOptionHelp prints it as it
  // stands.
  const char* Help;
};

// The order matters twice: config.ini values are applied in this order, so a maps= in [Dedicated]
// comes after map= and overrides it, and the help lists the options in the same order.
constexpr TOption kOptions[] = {
    {"map", TKind::Name, "NAME", "level under data/maps/ (arena)"},
    {"tcpport", TKind::Port, "PORT", "TCP port, 0 for any free one (5020)"},
    {"udpport", TKind::Port, "PORT", "UDP port, 0 for any free one (5020)"},
    {"maxplayers", TKind::Players, "N", "players and bots together, 1 to 255 (8)"},
    {"bots", TKind::Bots, "N", "bots at the start, 0 to maxplayers (0)"},
    {"botskill", TKind::Skill, "SKILL", "easy, normal or hard (normal)"},
    {"servername", TKind::Text, "TEXT", "the name clients are welcomed with, 3 to 25 characters (Grimvale server)"},
    {"gold", TKind::Gold, "N", "gold per round, 0 to 1000000 (1500)"},
    {"roundtime", TKind::RoundTime, "SECONDS", "seconds before a round ends as a draw, 0 for no limit, at most 3600 (180)"},
    {"jointime", TKind::JoinTime, "SECONDS",
     "seconds from a round's start in which a player who chooses a side spawns at once, 0 to wait for the next round, at most 3600 (15)"},
    {"friendlyfire", TKind::Flag, "0|1", "1: team mates can hit each other (0)"},
    {"discoveryport", TKind::Discovery, "PORT", "UDP port LAN searches are answered on, -1 for none (5029)"},
    {"master", TKind::Master, "HOST[:PORT]",
     "a master server to announce the server to (port 27950 when none); may be given more than once and "
     "replaces masters= of config.ini's [Network] section (none)"},
    {"matchrounds", TKind::MatchRounds, "N",
     "rounds with players after which the match ends and the server exits, 0 for no limit, at most 10000 (0)"},
    {"matchtime", TKind::MatchTime, "MINUTES",
     "minutes from the allocation (or the start, without --agones) after which the match ends and the server exits, 0 for no limit, at most 10080 (0)"},
    {"maps", TKind::Maps, "NAME,NAME,...",
     "a map rotation: the levels in turn, the first at the start (replaces --map), each for --maprounds rounds or "
     "--maptime minutes; every player goes on with the server, bots kept, scores from nothing (none)"},
    {"maprounds", TKind::MapRounds, "N", "rounds with players on each map of the rotation, 0 for no limit, at most 10000 (0)"},
    {"maptime", TKind::MapTime, "MINUTES",
     "minutes on each map of the rotation (the round under way is finished), 0 for no limit, at most 10080 (0)"},
    {"password", TKind::Password, "TEXT",
     "what players give to join, 1 to 24 characters from ! to ~ (none: anyone joins)"},
    {"adminpassword", TKind::Password, "TEXT",
     "what a player gives with the console's admin command to run the server's commands through sv, 1 to 24 "
     "characters from ! to ~ (none: nobody may)"},
    {"controlsocket", TKind::Control, "PATH|none",
     "the control socket (grimvale --control), mode 0660; none for no socket "
     "($RUNTIME_DIRECTORY/grimvale-PORT.sock for a service, else $XDG_RUNTIME_DIR/grimvale-PORT.sock)"},
};

// Turns text into a number only when it parses and lies within lo..hi inclusive; for a port,
// "70000" and "abc" both give nullopt.
std::optional<int32_t> InRange(const std::string& text, int32_t lo, int32_t hi) {
  std::optional<int32_t> v = TryStrToInt(text);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

// Sets the option; false when the value cannot be used.
bool Apply(TDedicatedOptions& o, const TOption& option, const std::string& value) {
  // Copied so the shared kinds can tell their fields apart by key.
  const std::string key = option.Key;
  std::optional<int32_t> n;
  switch (option.Kind) {
    case TKind::Name:
      // Refuses separators and "..", so the name cannot point outside the maps folder.
      if (value.empty() || value.find_first_of("/\\:") != std::string::npos || value.find("..") != std::string::npos)
        return false;
      o.Map = value;
      return true;
    case TKind::Text:
      if (value.size() < 3 || value.size() > 25) return false;
      o.ServerName = value;
      return true;
    case TKind::Port:
      // Port 0 passes here and stands for any free port.
      if (!(n = InRange(value, 0, 65535))) return false;
      (key == "tcpport" ? o.TCPPort : o.UDPPort) = *n;
      return true;
    case TKind::Discovery:
      // -1 is let through as well, meaning no discovery answers.
      if (!(n = InRange(value, -1, 65535))) return false;
      o.DiscoveryPort = *n;
      return true;
    case TKind::Players:
      if (!(n = InRange(value, 1, 255))) return false;
      o.MaxPlayers = *n;
      return true;
    case TKind::Bots:
      // Only the fixed 0..255 range is checked here; whether bots exceed maxplayers is left to
      // ParseDedicatedArgs, because maxplayers may be given after bots.
      if (!(n = InRange(value, 0, 255))) return false;
      o.Bots = *n;
      return true;
    case TKind::Gold:
      if (!(n = InRange(value, 0, 1000000))) return false;
      o.Gold = *n;
      return true;
    case TKind::RoundTime:
      if (!(n = InRange(value, 0, kMaxRoundTime))) return false;
      o.RoundTime = *n;
      return true;
    case TKind::JoinTime:
      if (!(n = InRange(value, 0, kMaxRoundTime))) return false;
      o.JoinTime = *n;
      return true;
    case TKind::MatchRounds:
      if (!(n = InRange(value, 0, 10000))) return false;
      o.MatchRounds = *n;
      return true;
    case TKind::MatchTime:
      if (!(n = InRange(value, 0, 10080))) return false;
      o.MatchMinutes = *n;
      return true;
    case TKind::Maps: {
      std::vector<std::string> maps;
      // Each map of the list is checked like --map, with spaces, tabs and a 25-character limit
      // added; one bad name refuses the whole list and leaves the options unchanged.
      for (const std::string& map : SplitDiscoveryTargets(value)) {
        if (map.empty() || map.size() > 25 || map.find_first_of("/\\: \t") != std::string::npos ||
            map.find("..") != std::string::npos)
          return false;
        maps.push_back(map);
      }
      if (maps.empty()) return false;
      o.Maps = maps;
      // The first map of the rotation becomes the starting map, which is why --maps replaces
      // --map.
      o.Map = maps[0];
      return true;
    }
    case TKind::MapRounds:
      if (!(n = InRange(value, 0, 10000))) return false;
      o.MapRounds = *n;
      return true;
    case TKind::MapTime:
      if (!(n = InRange(value, 0, 10080))) return false;
      o.MapMinutes = *n;
      return true;
    case TKind::Password:
      if (!ValidPassword(value)) return false;
      (key == "password" ? o.Password : o.AdminPassword) = value;
      return true;
    case TKind::Control:
      // A socket's name holds at most 107 bytes.
      if (value.empty() || value.size() > 107 || (value != "none" && value.find('/') == std::string::npos)) return false;
      o.ControlSocket = value;
      return true;
    case TKind::Flag:
      if (value != "0" && value != "1") return false;
      o.FriendlyFire = value == "1";
      return true;
    case TKind::Master: {
      // Masters are appended rather than replaced, so several --master options add up; counting
      // before lets an input that yields no items count as a failure.
      const size_t before = o.Masters.size();
      for (const std::string& item : SplitDiscoveryTargets(value)) {
        const size_t colon = item.rfind(':');
        // The port is taken after the last colon: "host:27950" has its port checked for 1..65535,
        // "host" has none and is kept as it is, and ":27950" is refused for lacking a host.
        if (colon == 0 || item.find_first_of(" \t") != std::string::npos ||
            (colon != std::string::npos && !DecimalNumber(std::string_view(item).substr(colon + 1), 1, 65535)))
          return false;
        // An item already pushed stays in Masters even when a later item of the same value fails.
        o.Masters.push_back(item);
      }
      return o.Masters.size() > before;
    }
    case TKind::Skill: {
      TBotSkill skill;
      // The parsed skill only validates the text; the lower-cased text is what is stored, so
      // "HARD" is kept as "hard".
      if (!ParseBotSkill(value, skill)) return false;
      o.BotSkill = LowerCase(value);
      return true;
    }
  }
  // Reached only for a kind that no case above handles.
  return false;
}

// A value as an error may name it: a password never, even a wrong one.
std::string Shown(const TOption& option, const std::string& value) {
  return option.Kind == TKind::Password ? "(hidden)" : value;
}

// A linear search by key; nullptr for an unknown key, which ParseDedicatedArgs reports.
const TOption* Find(const std::string& key) {
  for (const TOption& option : kOptions)
    if (key == option.Key) return &option;
  return nullptr;
}

}  // namespace

TDedicatedArgs ParseDedicatedArgs(const std::vector<std::string>& args, const TIniFile& config) {
  TDedicatedArgs result;
  // Only the first error is kept, but parsing goes on, so --help and --dedicated given after a bad
  // option are still seen.
  auto fail = [&](const std::string& why) {
    if (result.Error.empty()) result.Error = why;
  };
  for (const TOption& option : kOptions) {
    const std::string value = config.ReadString(kSection, option.Key, "");
    // An empty value counts as not set, so a config.ini entry cannot be used to clear a default.
    if (!value.empty() && !Apply(result.Options, option, value))
      fail("config.ini [Dedicated] " + std::string(option.Key) + "=" + Shown(option, value) + ": not a usable value");
  }
  const std::string masters = config.ReadString("Network", "masters", "");
  // Find("master") cannot return nullptr because that key is in kOptions; these masters are
  // appended after any master= from [Dedicated].
  if (!masters.empty() && !Apply(result.Options, *Find("master"), masters))
    fail("config.ini [Network] masters=" + masters + ": not a usable value");
  // The command line's masters replace the configured ones.
  const std::vector<std::string> configured = std::move(result.Options.Masters);
  // A moved-from vector is in an unspecified state, so it is cleared before the command line
  // appends to it.
  result.Options.Masters.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dedicated") {
      result.Dedicated = true;
      continue;
    }
    if (arg == "--agones") {
      result.Options.Agones = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      result.Help = true;
      continue;
    }
    // Any other argument must start with "--"; "-x" and bare words are errors.
    if (arg.rfind("--", 0) != 0) {
      fail("unknown argument: " + arg);
      continue;
    }
    const size_t equals = arg.find('=');
    // For "--map=dust" the '=' is at 5, so the key is the three characters "map"; with no '=' the
    // rest of the argument is the key.
    const std::string key = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const TOption* option = Find(key);
    if (!option) {
      fail("unknown option: --" + key);
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, so "--map --bots" uses
      // "--bots" as the map name.
      value = args[++i];
    } else {
      fail("--" + key + " needs a value");
      continue;
    }
    if (!Apply(result.Options, *option, value))
      fail("--" + key + " " + Shown(*option, value) + ": not a usable value");
  }
  // With no --master on the command line, the masters from config.ini come back.
  if (result.Options.Masters.empty()) result.Options.Masters = configured;
  // Checked once everything is applied, so the order of --bots and --maxplayers does not matter:
  // maxplayers 4 with bots 6 fails here.
  if (result.Error.empty() && result.Options.Bots > result.Options.MaxPlayers)
    fail("--bots " + std::to_string(result.Options.Bots) + ": more than --maxplayers " +
         std::to_string(result.Options.MaxPlayers));
  return result;
}

std::vector<TManualItem> DedicatedOptionHelp() {
  std::vector<TManualItem> items;
  for (const TOption& option : kOptions)
    items.push_back({std::string("--") + option.Key + " " + option.Value, option.Help});
  // --agones is added by hand because it takes no value and has no entry in kOptions.
  items.push_back({"--agones", "speak to an Agones SDK sidecar on localhost, port AGONES_SDK_HTTP_PORT (9358); on "
                               "as well whenever that variable is set"});
  return items;
}
