// A dedicated server's map rotation: --maps in turn, each for --maprounds
// rounds or --maptime minutes. The last round on a map announces the next;
// at that round's end every player goes on to the next map with the server
// (bots kept, scores from nothing). The level change itself is the driver's
// (hooks), so the rotation is tested without levels.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TRotationHooks {
  // Loads map with the players kept; false when it could not be loaded.
  std::function<bool(const std::string& map)> SwitchMap;
  std::function<void(const std::string& text)> Tell;  // to every player
};

class TMapRotation {
 public:
  // maps: at least two for a rotation; rounds or minutes (0: not that
  // limit) say how long each is played. current is the map running now.
  TMapRotation(std::vector<std::string> maps, int32_t rounds, int32_t minutes, const std::string& current,
               TRotationHooks hooks);
  bool Active() const { return maps.size() >= 2 && (rounds > 0 || minutes > 0) && !stopped; }
  // A map starts (the first at start, one the map command chose): rounds
  // and time count from here, and a map of the list is where it goes on.
  void Started(uint32_t now, const std::string& map);
  // Once a frame, after the level's: roundsEnded is its count of ended
  // rounds, playing whether somebody is alive in a running round. Only a
  // round in which somebody was counts: an empty server's rounds and the
  // one a level ends before anybody is placed count for nothing.
  void Frame(uint32_t now, uint32_t roundsEnded, bool playing);
  // The map after this one.
  const std::string& Next() const { return maps[(at + 1) % maps.size()]; }
  // The "nextmap" command: goes on to Next now. False when the map could
  // not be loaded (the rotation then stays where it was).
  bool Advance(uint32_t now);
  // A fleet's allocation names the map: the rotation ends.
  void Stop() { stopped = true; }

 private:
  std::vector<std::string> maps;
  int32_t rounds, minutes;
  TRotationHooks hooks;
  size_t at = 0;
  uint32_t since = 0, roundsSeen = 0;
  bool counting = false;  // roundsSeen holds the level's count (false: taken at the next frame)
  int32_t played = 0;
  bool announced = false, stopped = false;
  bool roundPlayed = false;  // somebody was alive in the round under way
  bool LastRound(uint32_t now) const;
  void Restart(uint32_t now);
};
