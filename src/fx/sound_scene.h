// The game's sound events heard in the level: the bank of events, the voice
// pool they play on, the listener, the sound volume, and the running level's
// ambience, point sources and floor surfaces. A world sound plays at its
// place with its kind's distance model (its distant version beyond the
// model's FarBeyond); the listener's own sounds and the menus' play at the
// listener. A take is picked at random with the event's pitch and gain
// spread, from the scene's own seedable generator: the rules' Random must
// give the same sequence whether or not sound plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fx/map_sound_settings.h"
#include "fx/sound_bank.h"
#include "fx/voice_pool.h"

class TIniFile;
class TOctree;
struct TTriangle;

class TSoundScene {
 public:
  // The events of "<directory>sounds.ini" on `voices` voices.
  TSoundScene(TSoundBackend& backend, const std::string& directory = "data\\sound\\",
              int voices = TVoicePool::kVoices);
  ~TSoundScene();
  TSoundScene(const TSoundScene&) = delete;
  TSoundScene& operator=(const TSoundScene&) = delete;

  // The event's index, or -1 (logged the first time); -1 plays nothing.
  int32_t Event(const std::string& name) const { return bank.Find(name); }
  // A sound in the level at `where`. Own: the listener's own (placed all the
  // same, for a step that should come from below), which never gives way.
  // With a delay as PlayHere's.
  uint32_t PlayAt(int32_t event, const TVec3& where, float gain = 1, bool own = false, uint32_t delayMs = 0);
  // At the listener: the listener's own sounds and the menus'. With a delay
  // it starts that many milliseconds of the scene's clock later (a reload's
  // stages); its handle is then 0.
  uint32_t PlayHere(int32_t event, float gain = 1, uint32_t delayMs = 0);
  void Stop(uint32_t handle) { pool.Stop(handle); }

  void SetListener(const TVec3& position) { listener = position; }
  // "SoundVolume" of the settings, 0 while sound is off.
  void SetVolume(float v) { volume = v; }
  float Volume() const { return volume; }
  // Advances the clock, starts due delayed sounds, and updates every voice.
  void Update(uint32_t now);

  // The running level: its map's sound settings checked against the level
  // (textures it has, sources inside it), the ambience and point sources
  // started. Occlusion rays go through its octree while occlusion is on.
  void StartLevel(const TOctree& octree, const TIniFile& mapConfig, const std::string& mapName);
  void EndLevel();
  bool Occlusion() const { return occlusion; }
  void SetOcclusion(bool on) { occlusion = on; }
  // The surface a level triangle sounds as (concrete without a level).
  TSurface SurfaceOf(const TTriangle& triangle) const;
  // Whether level lies below `from` within `reach`, and its surface.
  bool FloorBelow(const TVec3& from, float reach, TSurface& surface) const;
  const TOctree* Level() const { return octree; }

  // 0 .. n - 1 from the scene's generator (0 when n <= 0).
  int32_t Roll(int32_t n);
  void Seed(uint32_t seed) { random = seed; }

  TVoicePool& Voices() { return pool; }
  const TSoundBank& Bank() const { return bank; }

 private:
  TVoiceRequest Request(const TSoundEntry& entry, float gain);
  float Spread();

  struct TDelayed {
    int32_t Event;
    float Gain;
    uint32_t Due;
    bool Placed;  // at Where (own or not, by Own); else at the listener
    TVec3 Where;
    bool Own;
  };
  TSoundBank bank;
  TVoicePool pool;
  TVec3 listener{};
  float volume = 1;
  uint32_t now = 0;
  bool occlusion = true;
  uint32_t random = 1;
  std::vector<TDelayed> delayed;
  const TOctree* octree = nullptr;
  std::vector<TSurface> materialSurfaces;  // by the octree's material index
  std::vector<uint32_t> loops;             // the level's ambience and point sources
};
