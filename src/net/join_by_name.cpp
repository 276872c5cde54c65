// Joining a server by name: the lookup runs on the resolver's thread, since
// a name server may take seconds to answer and the frame must go on. Joining
// again with a password: the server closes a connection on a wrong proof and
// waits only ProofTimeoutMs for one, longer than a player may take to type,
// so a password asked for goes to a new connection.
#include <arpa/inet.h>

#include "net/net_log.h"
#include "net/network.h"

void TNetwork::Connect(const std::string& host, int32_t tcpPort, int32_t udpPort, const std::string& playerName) {
  in_addr numeric{};
  if (::inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
    StartClient(host, tcpPort, udpPort, playerName, ntohl(numeric.s_addr));
    return;
  }
  Close();
  if (!joinResolver) joinResolver = std::make_unique<TNameResolver>();
  // Ports are checked by the client once the name is known; the lookup only needs a valid one.
  if (!joinResolver->Request(host, 1)) {
    Report("Too many names waiting to be looked up: " + host);
    return;
  }
  pendingJoin = TPendingJoin{host, playerName, tcpPort, udpPort};
  NetLog("Looking up " + host);
}

void TNetwork::PollJoin() {
  if (!joinResolver) return;
  // Taken even when nothing waits any more, so that abandoned lookups do not fill the resolver's bound.
  for (const TNameResolver::TResult& r : joinResolver->Take()) {
    if (!pendingJoin || r.Name != pendingJoin->Host) continue;
    const TPendingJoin join = *pendingJoin;
    pendingJoin.reset();
    if (!r.Found) {
      Report("Unknown host: " + join.Host);
      continue;
    }
    NetLog(join.Host + " is " + DottedAddress(r.Address.Host));
    StartClient(join.Host, join.TCPPort, join.UDPPort, join.PlayerName, r.Address.Host);
  }
}

void TNetwork::AskForPassword() {
  const TRejoin join{Client->Host, Client->PlayerName, Client->TCPPort, Client->UDPPort, Client->KnownAddress};
  const bool wrong = !Client->Password.empty();
  Close();
  rejoin = join;
  const std::string server = join.Host + ":" + std::to_string(join.TCPPort);
  NetLog((wrong ? "Wrong password for " : "A password is wanted by ") + server);
  OnPasswordWanted(server, wrong);
}

bool TNetwork::Rejoin(const std::string& password) {
  if (!rejoin) return false;
  const TRejoin join = *rejoin;
  if (!StartClient(join.Host, join.TCPPort, join.UDPPort, join.PlayerName, join.Address)) return false;
  Client->Password = password;
  return true;
}
