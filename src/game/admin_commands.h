// The commands that keep a public server pleasant: kick, ban, unban,
// banlist, mute and unmute. They run wherever the server's other commands
// run (server_commands.h), and each action is logged with who took it.
#pragma once
#include <string>
#include <vector>

#include "core/manual.h"
#include "game/server_commands.h"

// Runs line when it is one of these commands and returns true. who names the
// one who typed it in the log ("terminal", "control socket", an admin
// player's name and address).
bool RunAdminCommand(const std::string& line, const TCommandPrint& print, const std::string& who);
std::vector<TManualItem> AdminCommandHelp();
