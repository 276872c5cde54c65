// grimvale --control [SOCKET] COMMAND...: one command to a running server's
// control socket, its answer printed.
#pragma once
#include <string>
#include <vector>

// The exit status: 0 the command was taken, 1 it was not (no such command,
// or refused), 2 no command given, 3 no server answered.
int RunControl(const std::vector<std::string>& args);
