// The dedicated server's options: command line over config.ini over the
// defaults, and the values that are refused.
#include <gtest/gtest.h>

#include "app/dedicated_options.h"
#include "app/fleet_match.h"
#include "core/ini_file.h"
#include "test_support.h"

namespace {

// Writes the given text to config.ini in a fresh temporary directory and parses the arguments
// against it. The default empty text gives a config.ini with no sections, so only the command line
// and the built-in values apply. Each call gets its own directory, so cases never see each other's
// files.
TDedicatedArgs Parse(const std::vector<std::string>& args, const std::string& ini = "") {
  TempDir dir;
  WriteFile(dir / "config.ini", ini);
  return ParseDedicatedArgs(args, TIniFile(dir / "config.ini"));
}

}  // namespace

// Both spellings of an option are read: "--tcpport 6000" and "--servername=Night Shift". tcpport
// is in both places and the command line's 6000 wins over the ini's 5500. udpport, map, bots and
// botskill are only in the ini, and maxplayers and gold fall back to 8 and 1500.
TEST(DedicatedOptions, TheCommandLineWinsOverConfigIniWhichWinsOverTheDefaults) {
  const TDedicatedArgs r = Parse({"--dedicated", "--tcpport", "6000", "--servername=Night Shift", "--friendlyfire", "1"},
                                 "[Dedicated]\ntcpport=5500\nudpport=5501\nmap=compound\nbots=3\nbotskill=Hard\nroundtime=90\njointime=0\n");
  EXPECT_TRUE(r.Dedicated);
  EXPECT_FALSE(r.Help);
  EXPECT_EQ(r.Error, "");
  const TDedicatedOptions& o = r.Options;
  EXPECT_EQ(o.TCPPort, 6000);
  EXPECT_EQ(o.UDPPort, 5501);
  EXPECT_EQ(o.Map, "compound");
  EXPECT_EQ(o.Bots, 3);
  // The ini's "Hard" comes out lowercased.
  EXPECT_EQ(o.BotSkill, "hard");
  EXPECT_EQ(o.ServerName, "Night Shift");
  EXPECT_TRUE(o.FriendlyFire);
  EXPECT_EQ(o.MaxPlayers, 8);
  EXPECT_EQ(o.Gold, 1500);
  EXPECT_EQ(o.RoundTime, 90);
  // A round time of 0 is accepted rather than refused; with nothing given it is 180, and the join
  // time's default is 15.
  EXPECT_EQ(Parse({"--roundtime", "0"}).Options.RoundTime, 0);
  EXPECT_EQ(Parse({}).Options.RoundTime, 180);
  EXPECT_EQ(o.JoinTime, 0);
  EXPECT_EQ(Parse({}).Options.JoinTime, 15);
  // --help is recognised even without --dedicated.
  EXPECT_TRUE(Parse({"--help"}).Help);
}

// Every message quotes the option or ini key with the raw text it got. Some checks span two
// options: 5 bots against 4 max players is refused. A value from config.ini is named by file,
// section and key.
TEST(DedicatedOptions, UnusableValuesAreNamedNotGuessed) {
  struct Case {
    std::vector<std::string> Args;
    std::string Ini, Error;
  } cases[] = {
      {{"--tcpport", "65536"}, "", "--tcpport 65536: not a usable value"},
      {{"--maxplayers", "0"}, "", "--maxplayers 0: not a usable value"},
      {{"--gold", "lots"}, "", "--gold lots: not a usable value"},
      {{"--roundtime", "-5"}, "", "--roundtime -5: not a usable value"},
      {{"--roundtime", "3601"}, "", "--roundtime 3601: not a usable value"},
      {{"--jointime", "-1"}, "", "--jointime -1: not a usable value"},
      {{"--friendlyfire", "yes"}, "", "--friendlyfire yes: not a usable value"},
      {{"--botskill", "godlike"}, "", "--botskill godlike: not a usable value"},
      {{"--servername", "ab"}, "", "--servername ab: not a usable value"},
      {{"--map", "a/b"}, "", "--map a/b: not a usable value"},
      {{"--matchrounds", "-1"}, "", "--matchrounds -1: not a usable value"},
      {{"--matchtime", "10081"}, "", "--matchtime 10081: not a usable value"},
      {{"--controlsocket", "server.sock"}, "", "--controlsocket server.sock: not a usable value"},
      {{"--bots"}, "", "--bots needs a value"},
      {{"--colour", "red"}, "", "unknown option: --colour"},
      {{"arena"}, "", "unknown argument: arena"},
      {{"--maxplayers", "4", "--bots", "5"}, "", "--bots 5: more than --maxplayers 4"},
      {{}, "[Dedicated]\nudpport=-1\n", "config.ini [Dedicated] udpport=-1: not a usable value"},
      {{"--master", "host:0"}, "", "--master host:0: not a usable value"},
      {{"--master", ":27950"}, "", "--master :27950: not a usable value"},
      {{"--master", ","}, "", "--master ,: not a usable value"},
      {{}, "[Network]\nmasters=a:b\n", "config.ini [Network] masters=a:b: not a usable value"},
  };
  for (const Case& c : cases) {
    // --dedicated is put first so that the error comes from the listed arguments alone.
    std::vector<std::string> args{"--dedicated"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    // Only the error text is compared; the other fields of a refused parse are not checked.
    EXPECT_EQ(Parse(args, c.Ini).Error, c.Error);
  }
}

// A fleet's server: --agones takes no value, the match limits come from either
// place, and the sidecar's port from the orchestrator's variable.
TEST(DedicatedOptions, TheFleetsOptionsAndTheSidecarsPort) {
  // --agones is a bare flag, so it does not swallow the following --matchtime=30. The match rounds
  // come from config.ini and the match minutes from the command line.
  const TDedicatedArgs r = Parse({"--dedicated", "--agones", "--matchtime=30"}, "[Dedicated]\nmatchrounds=12\n");
  EXPECT_EQ(r.Error, "");
  EXPECT_TRUE(r.Options.Agones);
  EXPECT_EQ(r.Options.MatchRounds, 12);
  EXPECT_EQ(r.Options.MatchMinutes, 30);
  EXPECT_FALSE(Parse({"--dedicated"}).Options.Agones);

  // Each row runs AgonesSdkPort with the flag and the variable's text. With neither, there is no
  // port. The flag alone gives kAgonesDefaultPort. A set variable gives its own port whether or
  // not the flag is on. "0", "65536" and text with a line break give no port and an error.
  struct Case {
    bool Option;
    const char* Variable;
    std::optional<uint16_t> Port;
    bool Error;
  } cases[] = {{false, nullptr, std::nullopt, false}, {true, nullptr, kAgonesDefaultPort, false},
               {false, "9400", 9400, false},          {true, "9400", 9400, false},
               {false, "0", std::nullopt, true},      {false, "65536", std::nullopt, true},
               {false, "x\n1", std::nullopt, true}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AgonesSdkPort(c.Option, c.Variable, error), c.Port) << (c.Variable ? c.Variable : "unset");
    EXPECT_EQ(!error.empty(), c.Error) << error;
    // Even a variable holding a newline must not carry it into the error text.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "a variable's text is made printable";
  }
}

// Spaces after the ini's commas are trimmed, and a port is optional. The --master options can
// repeat, and each may hold a comma list. Given on the command line, they replace the ini's
// masters instead of adding to them.
TEST(DedicatedOptions, MastersComeFromTheCommandLineElseConfigIniAndNoneByDefault) {
  EXPECT_TRUE(Parse({"--dedicated"}).Options.Masters.empty());
  const std::string ini = "[Network]\nmasters=one.example, two.example:27951\n";
  EXPECT_EQ(Parse({"--dedicated"}, ini).Options.Masters,
            (std::vector<std::string>{"one.example", "two.example:27951"}));
  EXPECT_EQ(Parse({"--dedicated", "--master", "127.0.0.1:5000", "--master=127.0.0.2,127.0.0.3:7"}, ini).Options.Masters,
            (std::vector<std::string>{"127.0.0.1:5000", "127.0.0.2", "127.0.0.3:7"}));
}
