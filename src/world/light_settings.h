// The lights of a map, read from its config.ini: a sun, the sky, lamps, an
// ambient floor and the lightmap's texel size. The light bake takes them; a
// map without any of these sections is drawn with the fixed light of old.
//
//   [Sun]      x, y, z: the direction the sunlight travels (need not be unit)
//              r, g, b: colour (0..1, default 1), Strength (default 1),
//              Angle: the sun's angular diameter in degrees, for soft shadow
//              edges (default 1, 0 for hard edges, at most 10)
//   [Sky]      r, g, b, Strength: the light of the open sky
//   [Ambient]  r, g, b: the floor no point falls below
//   [Lamp0]..  x, y, z, r, g, b, Strength, Radius (light reaches no farther)
//   [Lights]   Lamps: how many LampN sections count (at most kMaxLamps);
//              TexelSize: metres a lightmap texel covers (default 0.25)
//
// Every value is checked: a NaN or zero sun direction leaves the sun out, a
// negative strength or radius is refused or clamped, and each such fix is a
// log line naming the map and the key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/geometry.h"

class TIniFile;

struct TLightColour {
  float r = 1, g = 1, b = 1;
};

struct TSunLight {
  bool On = false;
  TVec3 Direction{0, -1, 0};  // unit, the way the light travels
  TLightColour Colour;
  float Strength = 1;
  float AngleDegrees = 1;
};

struct TLampLight {
  TVec3 Position;
  TLightColour Colour;
  float Strength = 1;
  float Radius = 10;
};

struct TLightSettings {
  static constexpr int32_t kMaxLamps = 64;
  static constexpr float kDefaultTexelSize = 0.25f;
  static constexpr float kMinTexelSize = 0.05f;
  static constexpr float kMaxTexelSize = 8;
  static constexpr float kMaxStrength = 100;
  static constexpr float kMaxRadius = 200;

  // Whether the map names any light; without, nothing is baked.
  bool Present = false;
  TSunLight Sun;
  TLightColour Sky{0, 0, 0};
  float SkyStrength = 1;
  TLightColour Ambient{0.05f, 0.05f, 0.05f};
  std::vector<TLampLight> Lamps;
  float TexelSize = kDefaultTexelSize;

  // Every value in a fixed text form, for the bake's input hash.
  std::string Canonical() const;
};

// Reads the light sections of a map's config.ini; mapName names the map in
// the log lines of values that were fixed or refused.
TLightSettings ReadLightSettings(const TIniFile& ini, const std::string& mapName);
