// When a public server's heartbeats go out, and where to.
#include "net/master_announcer.h"

#include <cstdlib>

#include "net/discovery.h"
#include "net/net_log.h"
#include "net/network.h"

namespace {

// Formats a master for the log as "name (a.b.c.d:port)", giving the address it last resolved to.
std::string Where(const std::string& name, TServerAddress a) {
  return name + " (" + DottedAddress(a.Host) + ":" + std::to_string(a.Port) + ")";
}

}  // namespace

// Resets all state, so a restart drops the old resolver and any answers it still held. nextCount
// is set to now so the first Poll counts players at once, and players -1 makes that first count a
// baseline rather than a change. Without masters no resolver is made, and Poll returns at once.
void TMasterAnnouncer::Start(const std::vector<std::string>& names, uint64_t now) {
  masters.clear();
  for (const std::string& name : names) masters.push_back({name, {}, false});
  resolver.reset();
  players = -1;
  countChanged = false;
  mapChanged = false;
  nextRegular = now + IntervalMs;
  nextCount = now;
  changeBeaten = false;
  if (masters.empty()) return;
  resolver = std::make_unique<TNameResolver>();
  Resolve();
}

// A name the resolver's bound refuses is only logged: the Resolve after the next regular heartbeat
// asks for it again.
void TMasterAnnouncer::Resolve() {
  for (const TMaster& m : masters)
    if (!resolver->Request(m.Name, kDefaultMasterPort)) NetLog("Masters: too many names waiting, " + m.Name + " later");
}

void TMasterAnnouncer::Beat(const TMaster& master, const TSend& send, const char* why) {
  // The tests' safety net, as for LAN searches: nothing beyond this machine.
  if (std::getenv(kDiscoveryLoopbackOnlyVariable) && (master.Address.Host >> 24) != 127) {
    NetLog("Masters: loopback only, skipped " + master.Name);
    return;
  }
  send(master.Address, EncodeHeartbeat());
  NetLog(std::string("Heartbeat (") + why + ") to " + Where(master.Name, master.Address));
}

void TMasterAnnouncer::Poll(uint64_t now, const std::function<int32_t()>& countPlayers, const TSend& send) {
  if (masters.empty()) return;
  // A result is applied to every master with that name. After a failed lookup, a master that was
  // already announced keeps its last address and logs nothing.
  for (const TNameResolver::TResult& r : resolver->Take())
    for (TMaster& m : masters) {
      if (m.Name != r.Name) continue;
      if (!r.Found) {
        if (!m.Announced) NetLog("Masters: cannot resolve " + m.Name);
        continue;
      }
      m.Address = r.Address;
      if (!m.Announced) {
        m.Announced = true;
        Beat(m, send, "start");
      }
    }
  // The count is sampled at most once per 1000 ms. For example, with players 3 and a count of 4,
  // countChanged is set; with players -1 the count only becomes the baseline.
  if (countPlayers && now >= nextCount) {
    nextCount = now + 1000;
    const int32_t count = countPlayers();
    if (players >= 0 && count != players) countChanged = true;
    players = count;
  }
  // Reasons are ranked regular, then map, then players. The first player change beats at once.
  // Later ones wait ChangeGapMs from lastChangeBeat: with a 60000 gap and a beat at 10000, a
  // change at 30000 goes out at 70000. changeBeaten is reset only by Start.
  const char* why = nullptr;
  const bool regular = now >= nextRegular;
  if (regular) {
    why = "regular";
    nextRegular = now + IntervalMs;
  } else if (mapChanged) {
    why = "map";
  } else if (countChanged && (!changeBeaten || now - lastChangeBeat >= ChangeGapMs)) {
    why = "players";
    changeBeaten = true;
    lastChangeBeat = now;
  }
  if (!why) return;
  // One heartbeat tells the master everything: the master asks for all of it.
  countChanged = mapChanged = false;
  // Masters whose start heartbeat has not gone out get nothing here; their "start" beat follows
  // when the name resolves.
  for (const TMaster& m : masters)
    if (m.Announced) Beat(m, send, why);
  // A master may have moved (or been unknown so far): looked up again for the next time.
  if (regular) Resolve();
}

// Only masters that were announced hear "shutdown". Clearing masters makes Active false and Poll a
// no-op until the next Start.
void TMasterAnnouncer::Stop(const TSend& send) {
  for (const TMaster& m : masters)
    if (m.Announced) Beat(m, send, "shutdown");
  masters.clear();
  resolver.reset();
}

bool TMasterAnnouncer::IsMaster(uint32_t host) const {
  for (const TMaster& m : masters)
    if (m.Address.Host == host && host != 0) return true;
  return false;
}
