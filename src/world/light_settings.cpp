// Reading and checking a map's light sections.
#include "world/light_settings.h"

#include "core/ini_file.h"
#include "core/logger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Holds references to the ini and the map name, so it must not outlive them; ReadLightSettings
// keeps it local.
class TLightReader {
 public:
  TLightReader(const TIniFile& ini, const std::string& mapName) : ini(ini), mapName(mapName) {}

  void Complain(const std::string& section, const std::string& key, const std::string& what) const {
    if (Logger) Logger->LogError("Map " + mapName + ": [" + section + "] " + key + " " + what, "ULight");
  }

  // A value in [lo, hi]: NaN gives def, values outside are clamped; both are logged.
  float Value(const std::string& section, const std::string& key, float def, float lo, float hi) const {
    const double raw = ini.ReadFloat(section, key, def);
    // A NaN read gives the default, and a log line says so.
    if (std::isnan(raw)) {
      Complain(section, key, "is not a number; taking " + Text(def));
      return def;
    }
    // Compared as read: 0.93 is in range even though no float equals it.
    const double clamped = std::clamp<double>(raw, lo, hi);
    // The check is made in double, so infinities clamp to the bounds too. Angle = 12 in [0, 10]
    // gives 10 and a log line; Angle = 10 passes silently.
    if (clamped != raw) Complain(section, key, "= " + Text(raw) + " is out of range; taking " + Text(clamped));
    return static_cast<float>(clamped);
  }

  TLightColour Colour(const std::string& section, float def) const {
    return {Value(section, "r", def, 0, 1), Value(section, "g", def, 0, 1), Value(section, "b", def, 0, 1)};
  }

  // Coordinates: NaN and infinity refused (false), anything finite taken.
  bool Point(const std::string& section, TVec3& p) const {
    const double x = ini.ReadFloat(section, "x", 0), y = ini.ReadFloat(section, "y", 0),
                 z = ini.ReadFloat(section, "z", 0);
    // Missing coordinates read as 0. A magnitude above 1e6 is refused like NaN or infinity.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6 ||
        std::fabs(z) > 1e6)
      return false;
    p = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return true;
  }

  static std::string Text(double v) {
    char buffer[32];
    // %g gives six significant digits, so 0.93 prints as "0.93".
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }

  const TIniFile& ini;
  const std::string& mapName;
};

void ReadSun(const TLightReader& r, TLightSettings& s) {
  // The section alone makes the map lit, even when its direction is refused and the sun stays off.
  if (!r.ini.SectionExists("Sun")) return;
  s.Present = true;
  TVec3 d;
  // A vector shorter than 1e-6 cannot be normalised into a direction.
  if (!r.Point("Sun", d) || VecLength(d) < 1e-6f) {
    r.Complain("Sun", "x/y/z", "is no direction; the map has no sun");
    return;
  }
  s.Sun.On = true;
  s.Sun.Direction = VecNormalize(d);
  s.Sun.Colour = r.Colour("Sun", 1);
  s.Sun.Strength = r.Value("Sun", "Strength", 1, 0, TLightSettings::kMaxStrength);
  s.Sun.AngleDegrees = r.Value("Sun", "Angle", 1, 0, 10);
}

void ReadLamps(const TLightReader& r, TLightSettings& s) {
  int32_t count = r.ini.ReadInteger("Lights", "Lamps", 0);
  if (count < 0) {
    r.Complain("Lights", "Lamps", "= " + std::to_string(count) + " is negative; no lamps");
    count = 0;
  }
  if (count > TLightSettings::kMaxLamps) {
    r.Complain("Lights", "Lamps",
               "= " + std::to_string(count) + " is more than " + std::to_string(TLightSettings::kMaxLamps) +
                   "; taking the first " + std::to_string(TLightSettings::kMaxLamps));
    count = TLightSettings::kMaxLamps;
  }
  for (int32_t i = 0; i < count; ++i) {
    const std::string section = "Lamp" + std::to_string(i);
    TLampLight lamp;
    // A skipped lamp does not shift the numbering: Lamps = 3 with [Lamp1] missing keeps the lamps
    // of [Lamp0] and [Lamp2].
    if (!r.ini.SectionExists(section)) {
      r.Complain("Lights", "Lamps", "counts [" + section + "], which is missing");
      continue;
    }
    if (!r.Point(section, lamp.Position)) {
      r.Complain(section, "x/y/z", "is not a place; the lamp is left out");
      continue;
    }
    // The radius is tested raw first, so a zero, negative or NaN radius (!(radius > 0) is true for
    // NaN) drops the lamp instead of being clamped up to 0.01. A positive one is then clamped into
    // [0.01, kMaxRadius].
    const double radius = r.ini.ReadFloat(section, "Radius", 10);
    if (!(radius > 0)) {
      r.Complain(section, "Radius", "= " + TLightReader::Text(radius) + " is not positive; the lamp is left out");
      continue;
    }
    lamp.Radius = r.Value(section, "Radius", 10, 0.01f, TLightSettings::kMaxRadius);
    lamp.Colour = r.Colour(section, 1);
    lamp.Strength = r.Value(section, "Strength", 1, 0, TLightSettings::kMaxStrength);
    s.Lamps.push_back(lamp);
  }
  // A positive count marks the map lit even when every lamp was left out.
  if (count > 0) s.Present = true;
}

}  // namespace

TLightSettings ReadLightSettings(const TIniFile& ini, const std::string& mapName) {
  TLightSettings s;
  const TLightReader r(ini, mapName);
  ReadSun(r, s);
  if (ini.SectionExists("Sky")) {
    s.Present = true;
    s.Sky = r.Colour("Sky", 0.5f);
    s.SkyStrength = r.Value("Sky", "Strength", 1, 0, TLightSettings::kMaxStrength);
  }
  if (ini.SectionExists("Ambient")) {
    s.Present = true;
    s.Ambient = r.Colour("Ambient", 0.05f);
  }
  ReadLamps(r, s);
  if (ini.SectionExists("Lights")) s.Present = true;
  // TexelSize is read whether or not [Lights] exists; when it is missing, the default is used.
  s.TexelSize = r.Value("Lights", "TexelSize", TLightSettings::kDefaultTexelSize, TLightSettings::kMinTexelSize,
                        TLightSettings::kMaxTexelSize);
  return s;
}

// Each value is printed as %.9g plus a space, in a fixed order. Nine significant digits tell any
// two floats apart, so equal strings mean equal settings. Lamps go in list order, and a reordering
// changes the string.
std::string TLightSettings::Canonical() const {
  std::string out;
  auto add = [&](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g ", v);
    out += buffer;
  };
  auto colour = [&](const TLightColour& c) {
    add(c.r);
    add(c.g);
    add(c.b);
  };
  auto point = [&](const TVec3& p) {
    add(p.x);
    add(p.y);
    add(p.z);
  };
  // The bools print as 1 or 0.
  add(Present);
  add(Sun.On);
  point(Sun.Direction);
  colour(Sun.Colour);
  add(Sun.Strength);
  add(Sun.AngleDegrees);
  colour(Sky);
  add(SkyStrength);
  colour(Ambient);
  add(TexelSize);
  for (const TLampLight& l : Lamps) {
    point(l.Position);
    colour(l.Colour);
    add(l.Strength);
    add(l.Radius);
  }
  return out;
}
