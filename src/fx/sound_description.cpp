// Reading sounds.ini: every value checked before the game uses it (names
// become file names, so only a plain alphabet passes).
#include "fx/sound_description.h"

#include <cmath>
#include <limits>
#include <set>

#include "core/ini_file.h"
#include "core/log_sources.h"
#include "core/logger.h"

namespace {

// Allows 1 to 48 characters of lower-case ASCII letters, digits and '_', so no dot, slash or
// backslash enters the file names built from a name.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 48) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Must match exactly: "Gunfire" fails. On failure, kind is left unchanged.
bool KindNamed(const std::string& text, TSoundKind& kind) {
  static const std::pair<const char*, TSoundKind> kinds[] = {
      {"gunfire", TSoundKind::Gunfire}, {"footstep", TSoundKind::Footstep}, {"impact", TSoundKind::Impact},
      {"voice", TSoundKind::Voice},     {"item", TSoundKind::Item},         {"interface", TSoundKind::Interface},
      {"ambient", TSoundKind::Ambient}};
  for (const auto& [name, k] : kinds)
    if (text == name) {
      kind = k;
      return true;
    }
  return false;
}

void LogFix(const TIniFile& ini, const std::string& event, const std::string& what) {
  if (Logger) Logger->LogError(ini.FileName() + ": [" + event + "] " + what, LogSource::Sound);
}

// A value in [0, most]; anything else (text, NaN, out of range) keeps def
// with a log line.
float ReadBounded(const TIniFile& ini, const std::string& event, const char* key, float def, float most) {
  // A key that is absent takes the default without a log line.
  if (!ini.ValueExists(event, key)) return def;
  // The NaN default fails both comparisons below, so a value that ReadFloat falls back on is
  // rejected like one out of range.
  const double v = ini.ReadFloat(event, key, std::nan(""));
  if (!(v >= 0 && v <= most)) {
    LogFix(ini, event, std::string(key) + " = \"" + ini.ReadString(event, key, "") + "\" is unusable; default used");
    return def;
  }
  return static_cast<float>(v);
}

}  // namespace

std::vector<TSoundDescription> ReadSoundDescriptions(const TIniFile& ini) {
  std::vector<TSoundDescription> out;
  std::set<std::string> names;
  for (const std::string& section : ini.ReadSections()) {
    // A duplicate section is left out while the first of that name is kept.
    if (!PlainName(section) || names.count(section)) {
      LogFix(ini, section, "is not a usable event name; left out");
      continue;
    }
    TSoundDescription d;
    d.Name = section;
    // The default of 0 makes a missing Takes unusable, so the event is left out.
    d.Takes = ini.ReadInteger(section, "Takes", 0);
    if (d.Takes < 1 || d.Takes > TSoundDescription::kMaxTakes) {
      LogFix(ini, section, "Takes = \"" + ini.ReadString(section, "Takes", "") + "\" is unusable; left out");
      continue;
    }
    if (!KindNamed(ini.ReadString(section, "Kind", ""), d.Kind)) {
      LogFix(ini, section, "Kind = \"" + ini.ReadString(section, "Kind", "") + "\" is unknown; left out");
      continue;
    }
    d.Gain = ReadBounded(ini, section, "Gain", 1, TSoundDescription::kMaxGain);
    d.PitchSpread = ReadBounded(ini, section, "PitchSpread", 0, TSoundDescription::kMaxSpread);
    d.GainSpread = ReadBounded(ini, section, "GainSpread", 0, TSoundDescription::kMaxSpread);
    d.Loop = ini.ReadBool(section, "Loop", false);
    d.Far = ini.ReadString(section, "Far", "");
    // The name is recorded only once every check has passed, so a Far naming a left-out event is
    // dropped below.
    names.insert(section);
    out.push_back(std::move(d));
  }
  // A second pass, since a Far may name a section read later. A Far naming the event itself is
  // dropped too.
  for (TSoundDescription& d : out)
    if (!d.Far.empty() && (d.Far == d.Name || !names.count(d.Far))) {
      LogFix(ini, d.Name, "Far = \"" + d.Far + "\" names no other event; dropped");
      d.Far.clear();
    }
  return out;
}
