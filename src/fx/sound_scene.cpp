// Playing the events, and the level's ambience and surfaces.
#include "fx/sound_scene.h"

#include <algorithm>
#include <cctype>

#include "core/log_sources.h"
#include "core/logger.h"
#include "world/octree.h"

namespace {

// Strips the directory at either kind of slash and lower-cases the rest: "Textures\Brick.BMP"
// becomes "brick.bmp".
std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

TSoundScene::TSoundScene(TSoundBackend& backend, const std::string& directory, int voices)
    : bank(backend, directory), pool(backend, voices) {}

TSoundScene::~TSoundScene() { pool.StopAll(); }

// A linear congruential step, seeded 1 unless Seed is called. The low 8 bits are dropped before
// the modulo.
int32_t TSoundScene::Roll(int32_t n) {
  if (n <= 0) return 0;
  random = random * 1664525u + 1013904223u;
  return static_cast<int32_t>((random >> 8) % static_cast<uint32_t>(n));
}

// Roll(2001) gives 0 .. 2000, which maps to -1 .. 1 in steps of 0.001.
float TSoundScene::Spread() { return static_cast<float>(Roll(2001) - 1000) / 1000.0f; }

// Callers ensure Takes is not empty. Each request advances the generator three times: once for the
// take, then once each for gain and pitch.
TVoiceRequest TSoundScene::Request(const TSoundEntry& entry, float gain) {
  const TSoundDescription& d = entry.Description;
  TVoiceRequest r;
  r.Take = &entry.Takes[static_cast<size_t>(Roll(static_cast<int32_t>(entry.Takes.size())))];
  r.Kind = d.Kind;
  r.Model = DistanceModelOf(d.Kind);
  // (Spread() + 1) / 2 lies in 0 .. 1, so a GainSpread of 0.1 scales the gain by 0.9 .. 1.
  r.Gain = gain * d.Gain * (1 - d.GainSpread * (Spread() + 1) / 2);
  r.Pitch = 1 + d.PitchSpread * Spread();
  r.Loop = d.Loop;
  return r;
}

uint32_t TSoundScene::PlayAt(int32_t event, const TVec3& where, float gain, bool own, uint32_t delayMs) {
  const TSoundEntry* entry = bank.At(event);
  // A non-finite position is refused before any delay is queued.
  if (!entry || !std::isfinite(where.x) || !std::isfinite(where.y) || !std::isfinite(where.z)) return 0;
  if (delayMs > 0) {
    // Only the event is stored, so the far version and the take are chosen when the sound falls
    // due, from the listener's position at that time.
    delayed.push_back({event, gain, now + delayMs, true, where, own});
    return 0;
  }
  const float distance = VecLength(VecSub(where, listener));
  // bank.At can give null only for an index outside the bank. Far comes from the bank's name
  // table, so the far entry exists, but its takes are checked separately.
  if (entry->Far >= 0 && distance > DistanceModelOf(entry->Description.Kind).FarBeyond) entry = bank.At(entry->Far);
  if (entry->Takes.empty()) return 0;
  TVoiceRequest r = Request(*entry, gain);
  r.Placed = true;
  r.Position = where;
  r.Own = own;
  // Passes the current listener, level and volume to the pool, so the new voice's first gains use
  // them.
  pool.Listen(listener, occlusion ? octree : nullptr, volume);
  return pool.Play(r);
}

uint32_t TSoundScene::PlayHere(int32_t event, float gain, uint32_t delayMs) {
  const TSoundEntry* entry = bank.At(event);
  // Takes can be checked before the delay here. PlayAt must wait for the distance to know whether
  // the far version plays.
  if (!entry || entry->Takes.empty()) return 0;
  if (delayMs > 0) {
    delayed.push_back({event, gain, now + delayMs, false, {}, true});
    return 0;
  }
  TVoiceRequest r = Request(*entry, gain);
  r.Own = true;
  pool.Listen(listener, occlusion ? octree : nullptr, volume);
  return pool.Play(r);
}

void TSoundScene::Update(uint32_t time) {
  now = time;
  // Delayed sounds start in the order they fell due.
  for (size_t i = 0; i < delayed.size();) {
    // The signed difference keeps working across clock wraparound. With due 4294967290 and now 10,
    // the difference is 16, so the sound is due.
    if (static_cast<int32_t>(now - delayed[i].Due) >= 0) {
      // A copy, because the erase would invalidate a reference. i is not advanced, since the next
      // entry moves into slot i.
      const TDelayed due = delayed[i];
      delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
      if (due.Placed)
        PlayAt(due.Event, due.Where, due.Gain, due.Own);
      else
        PlayHere(due.Event, due.Gain);
    } else {
      ++i;
    }
  }
  pool.Update(listener, occlusion ? octree : nullptr, volume, now);
}

void TSoundScene::StartLevel(const TOctree& level, const TIniFile& mapConfig, const std::string& mapName) {
  // Stops the previous level's loops and drops its octree and surfaces first.
  EndLevel();
  octree = &level;
  pool.Listen(listener, occlusion ? octree : nullptr, volume);
  TMapSoundSettings settings = ReadMapSoundSettings(mapConfig, mapName);
  // Every material starts as concrete. Only textured materials whose file name is listed get
  // another surface.
  materialSurfaces.assign(level.Materials.size(), TSurface::Concrete);
  for (size_t m = 0; m < level.Materials.size(); ++m) {
    auto it = settings.Textures.find(FileName(level.Materials[m].TextureName));
    if (level.Materials[m].HasTexture && it != settings.Textures.end()) materialSurfaces[m] = it->second;
  }
  // Only checks and logs listed textures that no material uses; nothing is changed.
  for (const auto& listed : settings.Textures) {
    // A plain name, not a structured binding: clang 14 cannot capture one.
    const std::string& texture = listed.first;
    const bool used = std::any_of(level.Materials.begin(), level.Materials.end(), [&](const TOctreeMaterial& m) {
      return m.HasTexture && FileName(m.TextureName) == texture;
    });
    if (!used && Logger)
      Logger->LogError("Map " + mapName + ": [Sound] texture \"" + texture + "\" is not one of the level's; ignored",
                       LogSource::Sound);
  }
  if (!settings.Ambience.empty()) {
    const TSoundEntry* entry = bank.At(bank.Find(settings.Ambience));
    if (entry && !entry->Takes.empty()) {
      // Unplaced, so it sounds at the listener. Loop is forced whatever the description says.
      TVoiceRequest r = Request(*entry, 1);
      r.Loop = true;
      loops.push_back(pool.Play(r));
    }
  }
  // Without a root the bounds are empty, and every point source is left out.
  const TBounds bounds = level.Root ? level.Root->SubtreeBounds : TBounds{};
  for (const TPointSound& p : settings.Sources) {
    const TVec3& at = p.Position;
    if (bounds.Empty() || at.x < bounds.Min.x || at.y < bounds.Min.y || at.z < bounds.Min.z || at.x > bounds.Max.x ||
        at.y > bounds.Max.y || at.z > bounds.Max.z) {
      if (Logger) Logger->LogError("Map " + mapName + ": the sound \"" + p.Sound + "\" lies outside the level; left out", LogSource::Sound);
      continue;
    }
    const TSoundEntry* entry = bank.At(bank.Find(p.Sound));
    if (!entry || entry->Takes.empty()) continue;
    TVoiceRequest r = Request(*entry, 1);
    r.Placed = true;
    r.Position = at;
    r.Loop = true;
    // The source's Radius replaces the model's Silent value, and Reference is capped at a quarter
    // of the radius: Radius 8 caps it at 2.
    r.Model.Silent = p.Radius;
    r.Model.Reference = std::min(r.Model.Reference, p.Radius / 4);
    loops.push_back(pool.Play(r));
  }
}

void TSoundScene::EndLevel() {
  // The handles in loops refer to the voices just stopped, so they are dropped.
  pool.StopAll();
  loops.clear();
  delayed.clear();
  octree = nullptr;
  materialSurfaces.clear();
  // The pool must not cast another ray through the level that is going.
  pool.Listen(listener, nullptr, volume);
}

TSurface TSoundScene::SurfaceOf(const TTriangle& triangle) const {
  // A material index past the table gives Concrete, and the table is empty without a level.
  return triangle.Material < materialSurfaces.size() ? materialSurfaces[triangle.Material] : TSurface::Concrete;
}

bool TSoundScene::FloorBelow(const TVec3& from, float reach, TSurface& surface) const {
  if (!octree) return false;
  const TTriangle* floor = nullptr;
  // Casts straight down. floor stays null unless level is hit within reach.
  octree->FirstHit({from, {0, -1, 0}}, reach, &floor);
  if (!floor) return false;
  surface = SurfaceOf(*floor);
  return true;
}
