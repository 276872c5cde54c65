// The game's manual, gathered from the dedicated server's option table and the
// server's command table.
#include "app/game_manual.h"

#include "app/dedicated_options.h"
#include "game/server_commands.h"

// Each call builds a new TManual from the literal text below plus two tables kept elsewhere,
// DedicatedOptionHelp and ServerCommandHelp. Editing either table changes the Options or Server
// commands section without any change here. Nothing is cached. The sections are built in one
// order, but they are printed in the order of the list assigned at the end.
TManual GameManual() {
  TManual m;
  m.Name = "grimvale";
  // The page's manual section number, in the same NAME(N) style the See also entries use for the
  // other tools.
  m.Section = 6;
  m.Summary = "multiplayer first-person shooter for two teams";
  // One entry for each way of starting the program, kept in the order shown; each form is
  // explained again under Options.
  m.Synopsis = {"", "--connect HOST[:PORT]", "grimvale://HOST[:PORT]", "--demo FILE", "--timedemo FILE", "--dedicated [OPTION]...", "--control [SOCKET] COMMAND...", "--help"};
  // Two paragraphs: the windowed game first, then the dedicated server started with --dedicated.
  m.Description = {
      "Two teams fight in rounds on levels built from 3DS scenes, buy weapons and armour with the gold each round "
      "brings, and play over TCP and UDP: one machine hosts while it plays, the others join it. Without options the "
      "game opens its window at the main menu.",
      "With --dedicated it runs a server without window, sound or display, and without a player of its own: every "
      "place is a client's or a bot's. It logs to standard output and to grimvale.log, and reads the commands below "
      "from standard input. SIGTERM or SIGINT end it after the frame; the players are told the host has gone."};

  // The client's own options come first, written inline here. The dedicated server's option table
  // follows, and --help comes last. The --control item lists its own exit codes 0 to 3. Those
  // codes are separate from the Exit status section below, which covers the game and the server.
  TManualSection options{"Options",
                         "Options take \"--key value\" or \"--key=value\". The keys may also stand in the [Dedicated] "
                         "section of config.ini (map=compound); the command line wins.",
                         {{"--connect HOST[:PORT]",
                           "joins the game at HOST (a name or an IPv4 address) on PORT, TCP and UDP alike (5020 "
                           "when none); the console's \"connect HOST[:PORT]\" does the same while the game runs"},
                          {"grimvale://HOST[:PORT]",
                           "the same as --connect, for links: the menu entry declares the game the handler of "
                           "grimvale:// URLs, which may also follow --connect"},
                          {"--demo FILE", "plays a demo (a file, or a name from the demos directory) in the window"},
                          {"--timedemo FILE",
                           "plays a demo as fast as frames can be drawn, prints frames, seconds, average and "
                           "99th-percentile frame time, writes each frame's time to timedemo_frames.txt beside the "
                           "log (see Files), and exits"},
                          {"--dedicated", "runs the dedicated server"},
                          {"--control [SOCKET] COMMAND...",
                           "sends one server command to a running dedicated server's control socket and prints the "
                           "answer; SOCKET is the socket's path or the server's TCP port (5020 when none: the "
                           "socket in $XDG_RUNTIME_DIR, else the service's in /run/grimvale). Exit status 0 when the "
                           "command was taken, 1 when it was not, 2 without a command, 3 when no server answers"}}};
  // Each item is copied in the table's own order, so this section lists the server options in the
  // order DedicatedOptionHelp returns them.
  for (const TManualItem& item : DedicatedOptionHelp()) options.Items.push_back(item);
  // It is appended after the table so that --help always ends the Options list, however many items
  // the table holds.
  options.Items.push_back({"--help, -h", "prints this text and exits"});

  // This section starts from ServerCommandHelp's items, so commands added there show up here on
  // their own.
  TManualSection commands{"Server commands",
                          "Typed on the dedicated server's standard input, sent to its control socket (--control), "
                          "or typed in the game's console (the key left of 1) on a server of one's own. Kick, ban, "
                          "unban, mute and unmute are logged with who gave them.",
                          ServerCommandHelp()};
  // The four commands below are appended after the table's items. Three of them are marked
  // "(dedicated server)", and quit is compared with SIGTERM.
  commands.Items.push_back({"help", "lists the commands (dedicated server)"});
  commands.Items.push_back({"map <name>", "plays the map now, every player going on with the server (dedicated server)"});
  commands.Items.push_back({"nextmap", "goes on to the rotation's next map now (dedicated server)"});
  commands.Items.push_back({"quit", "ends the dedicated server, as SIGTERM does"});

  // The codes appear as text ("0", "1", "2"). They describe what the program returns; nothing here
  // sets them, so a change to the exit paths needs a matching change here.
  TManualSection exitStatus{"Exit status",
                            "",
                            {{"0", "a clean end (a timedemo that ran to its end too)"},
                             {"1", "the map does not exist, a port is taken or the level cannot be loaded; a "
                                   "timedemo's file was refused"},
                             {"2", "an option or config.ini value the server cannot use"}}};

  // The body describes the query answers and their rate limits, and the single item documents the
  // masters key of config.ini. Its numbers (port 27950, 5 minutes, one heartbeat a minute) are
  // plain text. They must be kept in step with the network code by hand.
  TManualSection queries{
      "Queries and masters",
      "A server, dedicated or a player's, answers the out-of-band queries of server browsers and qstat on its UDP "
      "port: \"getinfo\" with an infoResponse and \"getstatus\" with a statusResponse, both holding challenge (the "
      "query's), gamename (Grimvale), protocol (the wire revision), hostname, mapname, clients (everybody playing, "
      "bots included), bots, sv_maxclients, roundtime, needpass (1 when it wants a password) and tcpport (where players join); a "
      "statusResponse then lists each player's kills, ping and name. It answers one a second to one address (3 at once) "
      "and 60 a second in all (its masters apart); over that it stays quiet and logs one line a minute. qstat reads "
      "a server and a master with the types of /usr/share/doc/grimvale/examples/qstat.cfg (quakestat -cfg "
      "qstat.cfg -grimvales HOST:PORT, or -grimvalem MASTER).",
      {{"[Network] masters=HOST[:PORT],...",
        "in config.ini: masters to announce the server to (port 27950 when none); --master on the dedicated server "
        "replaces them. None by default: a server is announced nowhere and sends nothing that was not asked of it. "
        "A public server sends a heartbeat when it starts, every 5 minutes, when its player count changes (at once "
        "the first time, then at most once a minute) and when it shuts down."}}};

  // Each item's label gives the key with its default. The ranges written here are literal text.
  // TVideoConfig::ClampValues enforces its own constants, so a change to those constants needs
  // this text changed too. Worked UIScale=0 example on a 1920 x 1080 screen: min(1920/800,
  // 1080/600) = min(2.4, 1.8) = 1.8.
  TManualSection screen{
      "Screen",
      "The game opens full screen at the desktop's own size, or in a window five sixths of it. Keys of the "
      "[TVideoConfig] section of config.ini, also set on Setup's video page; a value outside its range is brought "
      "within it with a line in the log.",
      {{"ResolutionX=0, ResolutionY=0",
        "the desktop's size (the default); any other pair is a size of its own, 640 x 480 to 16384 x 16384. A mode "
        "the display refuses opens a window that fits the desktop. Setup applies it at once, as GoWindowMode; "
        "BitDepth takes effect at the next start"},
       {"FieldOfView=90", "degrees across a 4:3 view, 55 to 110; wider screens keep its height and see more at the sides"},
       {"UIScale=0",
        "how large menus, dialogs, HUD, console and chat are drawn: 0 is Auto, the largest scale at which the "
        "800 x 600 layout fits (min(width / 800, height / 600)); 1 up to that otherwise"}}};

  // The section's paragraph explains where the data tree and the writable files go. Each item
  // names one file by its XDG base variable and gives the default under the home directory in
  // brackets. The last item lists the packaged service's own paths.
  TManualSection files{
      "Files",
      "The data tree lies beside the executable (a build or a copied tree) or, installed, in "
      "../share/games/grimvale/ seen from it (/usr/share/games/grimvale/ for /usr/games/grimvale). An installed game "
      "writes nothing there; it writes into the user's directories below. A game that is not installed writes all "
      "of these beside its executable while it may, and into the user's directories when it may not.",
      {{"$XDG_CONFIG_HOME/grimvale/config.ini",
        "the settings and key bindings, and the [Dedicated] section (default ~/.config/grimvale/config.ini)"},
       {"$XDG_STATE_HOME/grimvale/grimvale.log",
        "the log of the last run; grimvale.log.1 is the one before (default ~/.local/state/grimvale/)"},
       {"$XDG_STATE_HOME/grimvale/timedemo_frames.txt",
        "the frames of the last timedemo, one line a drawn frame: its time and the steady clock (CLOCK_MONOTONIC) at "
        "its end, both in ms with three decimals, e.g. \"12.345 81234.567\""},
       {"$XDG_DATA_HOME/grimvale/Screenshots/",
        "screenshots, ScreenN.jpg, taken with the Print key (default ~/.local/share/grimvale/)"},
       {"$XDG_DATA_HOME/grimvale/demos/NAME.dem",
        "demos recorded with the console's record command (default ~/.local/share/grimvale/)"},
       {"$XDG_CACHE_HOME/grimvale/data/maps/NAME/map.lvl",
        "a level compiled from its map.3ds when the data tree's map.lvl is missing or of another version (default "
        "~/.cache/grimvale/)"},
       {"$XDG_STATE_HOME/grimvale/bans.txt",
        "the bans of a server, one a line: ADDRESS[/PREFIX] UNTIL [REASON], UNTIL the Unix time the ban ends, 0 "
        "for never; a line the server cannot read is kept as it is"},
       {"$XDG_RUNTIME_DIR/grimvale-PORT.sock",
        "the control socket of a dedicated server on TCP port PORT (--controlsocket)"},
       {"/etc/grimvale/config.ini",
        "the settings of the packaged service grimvale-server; its log is /var/log/grimvale/grimvale.log, its bans "
        "/var/lib/grimvale/bans.txt, its control socket /run/grimvale/grimvale-PORT.sock"}}};

  // The body is empty; everything is said in the items.
  TManualSection environment{
      "Environment",
      "",
      {{"XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME, XDG_CACHE_HOME",
        "where the files above go; a value that is not an absolute path is ignored"},
       {"HOME", "the base of the defaults of the XDG directories"},
       {"STATE_DIRECTORY, RUNTIME_DIRECTORY",
        "set by systemd for a service: where its bans and its control socket go"},
       {"GRIMVALE_NO_DIALOG", "when set, an error is logged and printed but shown in no dialog"},
       {"DISPLAY", "the X display the game's window opens on; the dedicated server needs none"}}};

  // The body holds the cross references, and the items list is empty.
  TManualSection seeAlso{"See also", "lvltool(1), modeltool(1), guitool(1), grimvale-master(8), qstat(1)", {}};
  // This list fixes the printed order. Exit status is printed after Queries and masters, even
  // though it is built before it.
  m.Sections = {options, commands, queries, exitStatus, screen, files, environment, seeAlso};
  return m;
}
