// What a map's config.ini says about its sound: the ambient loop, the point
// sources and which floor textures sound as what.
//
//   [Sound]      Ambience: the event looped everywhere in the map ("" none)
//                Sources: how many SoundN sections count (at most kMaxSources)
//                Metal, Wood, Gravel, Concrete: comma-separated texture file
//                names of that surface (an unlisted texture sounds as concrete)
//   [Sound0]..   Sound: the looped event; x, y, z: where; Radius: how far it
//                is heard (default 15, at most kMaxRadius)
//
// Every value is checked: a source without a usable place or sound, or with
// a NaN, is left out; each fix is one log line naming the map and the key.
// Whether a source lies inside the level and whether a texture is the
// level's is checked once the level is there (TMapSounds).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "world/geometry.h"

class TIniFile;

enum class TSurface : uint8_t { Concrete, Metal, Wood, Gravel };
inline constexpr int kSurfaces = 4;
// "concrete", "metal", "wood", "gravel": the footstep and impact events' suffix.
const char* SurfaceName(TSurface surface);

struct TPointSound {
  std::string Sound;
  TVec3 Position;
  float Radius = 15;
};

struct TMapSoundSettings {
  static constexpr int32_t kMaxSources = 32;
  static constexpr float kMaxRadius = 200;

  std::string Ambience;
  std::vector<TPointSound> Sources;
  // Texture file names, lower case, to their surface.
  std::map<std::string, TSurface> Textures;
};

TMapSoundSettings ReadMapSoundSettings(const TIniFile& ini, const std::string& mapName);
