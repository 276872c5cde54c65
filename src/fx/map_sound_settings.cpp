// Reading a map's sound sections.
#include "fx/map_sound_settings.h"

#include <algorithm>
#include <cmath>

#include "core/ini_file.h"
#include "core/log_sources.h"
#include "core/logger.h"

namespace {

// Writes nothing while there is no Logger.
void LogMap(const std::string& mapName, const std::string& what) {
  if (Logger) Logger->LogError("Map " + mapName + ": " + what, LogSource::Sound);
}

// Each char goes through unsigned char, as std::tolower needs a value that fits that type.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Strips spaces and tabs only, at both ends; blanks alone give an empty string, and "  a b\t"
// gives "a b".
std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(" \t"), to = s.find_last_not_of(" \t");
  return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

}  // namespace

const char* SurfaceName(TSurface surface) {
  switch (surface) {
    case TSurface::Metal: return "metal";
    case TSurface::Wood: return "wood";
    case TSurface::Gravel: return "gravel";
    case TSurface::Concrete: break;
  }
  // Concrete and any value outside the enum are named "concrete".
  return "concrete";
}

TMapSoundSettings ReadMapSoundSettings(const TIniFile& ini, const std::string& mapName) {
  TMapSoundSettings out;
  out.Ambience = Trimmed(ini.ReadString("Sound", "Ambience", ""));
  // Surfaces are read in enum order (Concrete, Metal, Wood, Gravel), so a texture under both
  // Concrete and Metal stays Concrete.
  for (int s = 0; s < kSurfaces; ++s) {
    const auto surface = static_cast<TSurface>(s);
    std::string list = ini.ReadString("Sound", SurfaceName(surface), "");
    // The <= lets a last entry with no comma after it be read; blank entries, as in "a,,b" or a
    // trailing comma, come out empty and are skipped. An empty list runs once and takes nothing.
    for (size_t at = 0; at <= list.size();) {
      size_t comma = list.find(',', at);
      if (comma == std::string::npos) comma = list.size();
      const std::string texture = Lower(Trimmed(list.substr(at, comma - at)));
      at = comma + 1;
      if (texture.empty()) continue;
      if (!out.Textures.emplace(texture, surface).second)
        LogMap(mapName, "[Sound] texture \"" + texture + "\" is named for two surfaces; the first counts");
    }
  }
  int32_t sources = ini.ReadInteger("Sound", "Sources", 0);
  // A count outside 0..32 takes no source at all; the log shows the raw text.
  if (sources < 0 || sources > TMapSoundSettings::kMaxSources) {
    LogMap(mapName, "[Sound] Sources = \"" + ini.ReadString("Sound", "Sources", "") + "\" is unusable; none taken");
    sources = 0;
  }
  for (int32_t i = 0; i < sources; ++i) {
    const std::string section = "Sound" + std::to_string(i);
    TPointSound p;
    p.Sound = Trimmed(ini.ReadString(section, "Sound", ""));
    // A missing coordinate reads as NaN and so fails the finiteness check below.
    const double x = ini.ReadFloat(section, "x", std::nan("")), y = ini.ReadFloat(section, "y", std::nan("")),
                 z = ini.ReadFloat(section, "z", std::nan(""));
    const double radius = ini.ReadFloat(section, "Radius", p.Radius);
    // The checks run in this order, and only the first failure is logged for a section. The Radius
    // test is negated so that a NaN fails it too: 0 or 200.5 is left out, 200 is kept.
    if (p.Sound.empty()) {
      LogMap(mapName, "[" + section + "] names no Sound; left out");
      continue;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6 ||
        std::fabs(z) > 1e6) {
      LogMap(mapName, "[" + section + "] has no usable x, y, z; left out");
      continue;
    }
    if (!(radius > 0 && radius <= TMapSoundSettings::kMaxRadius)) {
      LogMap(mapName, "[" + section + "] Radius = \"" + ini.ReadString(section, "Radius", "") + "\" is unusable; left out");
      continue;
    }
    p.Position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    p.Radius = static_cast<float>(radius);
    out.Sources.push_back(std::move(p));
  }
  return out;
}
