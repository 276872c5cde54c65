// The game's sound events as "data\sound\sounds.ini" describes them: every
// section is an event, played as one of its takes ("<event>_<n>.wav", n from
// 1) picked at random, with a small spread of pitch and gain so that nothing
// repeats exactly. The kind decides how far an event carries and how the
// mix ranks it.
//
//   [fire_rifle]        the event's name: lower-case letters, digits, '_'
//   Takes=3             1 .. kMaxTakes
//   Kind=gunfire        gunfire, footstep, impact, voice, item, interface, ambient
//   Gain=1              0 .. kMaxGain
//   PitchSpread=0.04    0 .. kMaxSpread: pitch 1 +- this
//   GainSpread=0.1      0 .. kMaxSpread: gain 1 - this .. 1
//   Loop=1              plays until stopped (ambience)
//   Far=fire_rifle_far  the event heard instead from far away
//
// Every value is checked: an event whose name, take count or kind is unusable
// is left out, a value out of range takes its default, and a Far that names
// no event is dropped; each such fix is one log line naming the file, the
// event and the key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TIniFile;

enum class TSoundKind : uint8_t { Gunfire, Footstep, Impact, Voice, Item, Interface, Ambient };

struct TSoundDescription {
  static constexpr int32_t kMaxTakes = 8;
  static constexpr float kMaxGain = 4;
  static constexpr float kMaxSpread = 0.5f;

  std::string Name;
  TSoundKind Kind = TSoundKind::Item;
  int32_t Takes = 1;
  float Gain = 1;
  float PitchSpread = 0;
  float GainSpread = 0;
  bool Loop = false;
  std::string Far;
};

std::vector<TSoundDescription> ReadSoundDescriptions(const TIniFile& ini);
