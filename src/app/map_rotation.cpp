// The map rotation's count of rounds and minutes; see map_rotation.h.
#include "app/map_rotation.h"

#include <algorithm>
#include <utility>

TMapRotation::TMapRotation(std::vector<std::string> list, int32_t roundsPerMap, int32_t minutesPerMap,
                           const std::string& current, TRotationHooks rotationHooks)
    : maps(std::move(list)), rounds(roundsPerMap), minutes(minutesPerMap), hooks(std::move(rotationHooks)) {
  Started(0, current);
}

void TMapRotation::Started(uint32_t now, const std::string& map) {
  const auto found = std::find(maps.begin(), maps.end(), map);
  if (found != maps.end()) at = static_cast<size_t>(found - maps.begin());
  Restart(now);
}

void TMapRotation::Restart(uint32_t now) {
  since = now;
  counting = false;
  played = 0;
  announced = false;
  roundPlayed = false;
}

// The round under way is the map's last: its rounds are all but played, or
// its time is up (a round under way is finished, never cut).
bool TMapRotation::LastRound(uint32_t now) const {
  return (rounds > 0 && played + 1 >= rounds) || (minutes > 0 && now - since >= static_cast<uint32_t>(minutes) * 60000);
}

void TMapRotation::Frame(uint32_t now, uint32_t roundsEnded, bool playing) {
  if (!Active()) return;
  roundPlayed |= playing;
  // A level has ended a round before its first frame here (the one it ends
  // as it starts, its players placed in the same frame): counted from there,
  // that round would pass for one played, and with one round a map the
  // rotation would move on again each frame.
  if (!std::exchange(counting, true)) roundsSeen = roundsEnded;
  if (roundsEnded != roundsSeen) {
    roundsSeen = roundsEnded;
    if (std::exchange(roundPlayed, false)) {
      // The round that just ended was the last: the rotation moves on.
      if (LastRound(now)) {
        Advance(now);
        return;
      }
      ++played;
    }
  }
  if (!announced && LastRound(now)) {
    announced = true;
    if (hooks.Tell) hooks.Tell("Last round on " + maps[at] + "; next map: " + Next());
  }
}

bool TMapRotation::Advance(uint32_t now) {
  const size_t next = (at + 1) % maps.size();
  if (!hooks.SwitchMap || !hooks.SwitchMap(maps[next])) {
    Restart(now);  // the map goes on for another turn
    return false;
  }
  at = next;
  Restart(now);
  return true;
}
