// What the characters of a level sound like, heard on every seat from what
// each already knows: steps on the surface under them while they run, a
// jump, a landing (heavier after a fall), pain when their health drops, a
// death; the round's start and end and its last seconds; and the local
// player's own handling (dry fire, the reload's stages, drawing a weapon,
// buying). Steps, jumps and landings follow from each character's drawn
// position, so the host, clients, spectators and demos hear the same.
// Nothing here reaches the rules or the wire; without a sound scene
// (tests, the dedicated server) every call does nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/geometry.h"

class TCharacter;
class TCharacters;
class TOctree;
class TWeapon;

// Walking with the walk key and crouching stay silent, as in the genre:
// only a character moving at more than this share of the run speed steps
// audibly.
inline constexpr float kAudibleShareOfRun = 0.7f;

// One character's footing as its sounds see it, from its position each frame.
class TStepTracker {
 public:
  enum class TEvent { None, Step, Jump, Land, LandHeavy };
  // Level units between steps at a run speed: longer strides the faster the
  // run, about two steps a second at the game's usual speed.
  static float Stride(float runSpeed);
  static constexpr float kHeavyFall = 2.5f;       // a fall from higher lands heavily
  static constexpr float kAudibleFall = 0.35f;    // lower drops land silently
  static constexpr float kTeleport = 4;           // a jump in place this far is a respawn

  // The position now, whether it stands on the level, its run speed (units
  // a second) and the time; gives what was heard since the last call.
  TEvent Update(const TVec3& position, bool grounded, float runSpeed, uint32_t now);
  void Reset() { known = false; }

 private:
  TVec3 last{};
  uint32_t lastTime = 0;
  bool known = false, wasGrounded = true;
  float stride = 0, highest = 0;
};

class TCharacterSounds {
 public:
  // Once a frame after everybody moved.
  void Update(TCharacters& all, uint32_t now, float runSpeed);
  // The local player's own handling.
  void DryFire(uint32_t now);
  // The reload's stages over the weapon's reload time: at the listener for
  // the local player, at the character for another whose reload this
  // machine runs (a server's bots).
  void Reloading(const TCharacter& who, const TWeapon& weapon);
  void Drawn();
  void Bought();

 private:
  struct TWatched {
    TStepTracker Steps;
    int32_t Health = 0;
    bool Dead = true;
    bool Known = false;
    uint32_t LastPain = 0;
  };
  void Round(TCharacters& all);
  std::vector<TWatched> watched;  // by character index
  uint32_t lastDryFire = 0;
  bool roundKnown = false, roundOver = false, timeLowHeard = false;
};

// A shot resolved here (the server, or a game without one) took the
// target's zone (kZone*): a head, armour or body hit heard at the target.
void HitHeard(const TCharacter& target, int32_t zone);
// A shot that struck nobody: the impact on the surface it meets, now and
// then a ricochet.
void ImpactHeard(const TOctree& octree, const TRay& ray);
// The fire event of a weapon ("fire_" + its sound class); a pistol's without one.
std::string FireEvent(const TWeapon* weapon);
