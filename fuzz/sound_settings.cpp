// The two sound descriptions the game reads on arbitrary bytes: the events
// of sounds.ini and a map's [Sound] sections. Nothing crashes, and whatever
// is taken is usable: plain event names (they become file names), take
// counts, gains and spreads in range, a Far that names another event, and
// point sources at finite places with a radius in range.
#include <cmath>
#include <set>

#include "core/ini_file.h"
#include "fuzz_support.h"
#include "fx/map_sound_settings.h"
#include "fx/sound_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TIniFile ini(FuzzInputFile(data, size, ".ini"));
  const std::vector<TSoundDescription> events = ReadSoundDescriptions(ini);
  std::set<std::string> names;
  for (const TSoundDescription& d : events) {
    if (d.Name.empty() || d.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      __builtin_trap();
    if (d.Takes < 1 || d.Takes > TSoundDescription::kMaxTakes) __builtin_trap();
    for (float v : {d.Gain, d.PitchSpread, d.GainSpread})
      if (!(v >= 0 && v <= TSoundDescription::kMaxGain)) __builtin_trap();
    if (d.PitchSpread > TSoundDescription::kMaxSpread || d.GainSpread > TSoundDescription::kMaxSpread) __builtin_trap();
    if (!names.insert(d.Name).second) __builtin_trap();
  }
  for (const TSoundDescription& d : events)
    if (!d.Far.empty() && (d.Far == d.Name || !names.count(d.Far))) __builtin_trap();
  const TMapSoundSettings map = ReadMapSoundSettings(ini, "fuzz");
  if (map.Sources.size() > static_cast<size_t>(TMapSoundSettings::kMaxSources)) __builtin_trap();
  for (const TPointSound& p : map.Sources) {
    if (!std::isfinite(p.Position.x) || !std::isfinite(p.Position.y) || !std::isfinite(p.Position.z)) __builtin_trap();
    if (!(p.Radius > 0 && p.Radius <= TMapSoundSettings::kMaxRadius) || p.Sound.empty()) __builtin_trap();
  }
  for (const auto& [texture, surface] : map.Textures)
    if (texture.empty() || static_cast<int>(surface) >= kSurfaces) __builtin_trap();
  return 0;
}
