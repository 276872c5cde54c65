// The control client. SOCKET is a path (it holds a '/') or a server's TCP
// port; without it the socket of a server on port 5020 is looked for in the
// runtime directory and then in the service's, /run/grimvale.
#include "app/control_command.h"

#include <cstdio>
#include <filesystem>

#include "net/control_socket.h"
#include "net/infostring.h"

namespace {

constexpr int32_t kDefaultPort = 5020;
constexpr uint32_t kAnswerTimeoutMs = 5000;
constexpr const char* kServiceDir = "/run/grimvale/";

std::string ServiceSocket(int32_t port) { return kServiceDir + std::string("grimvale-") + std::to_string(port) + ".sock"; }

}  // namespace

int RunControl(const std::vector<std::string>& args) {
  size_t first = 0;
  std::vector<std::string> candidates;
  int32_t port = kDefaultPort;
  if (!args.empty() && args[0].find('/') != std::string::npos) {
    candidates.push_back(args[0]);
    first = 1;
  } else if (!args.empty() && DecimalNumber(args[0], 1, 65535)) {
    port = *DecimalNumber(args[0], 1, 65535);
    first = 1;
  }
  if (candidates.empty()) {
    const std::string own = DefaultControlSocket(port);
    if (!own.empty()) candidates.push_back(own);
    candidates.push_back(ServiceSocket(port));
  }
  std::string command;
  for (size_t i = first; i < args.size(); ++i) command += (command.empty() ? "" : " ") + args[i];
  if (command.empty()) {
    std::fputs("grimvale: --control [SOCKET] COMMAND...: which command? (help lists them)\n", stderr);
    return 2;
  }
  std::string path = candidates.back();
  for (const std::string& c : candidates)
    if (std::error_code ec; std::filesystem::exists(c, ec)) {
      path = c;
      break;
    }
  std::string error;
  const std::optional<TControlReply> reply = SendControlCommand(path, command, kAnswerTimeoutMs, error);
  if (!reply) {
    std::fprintf(stderr, "grimvale: no server answers: %s\n", error.c_str());
    return 3;
  }
  std::fputs(reply->Text.c_str(), stdout);
  if (reply->Status == TControlStatus::Unknown)
    std::fprintf(stderr, "grimvale: the server has no command \"%s\" (help lists them)\n", command.c_str());
  return reply->Status == TControlStatus::Taken ? 0 : 1;
}
