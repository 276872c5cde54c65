// A fixed pool of voices (OpenAL sources) that every event sound plays on.
// A new sound takes a free voice, else the one that matters least: lower
// priority first (the listener's own sounds, menus and loops rank highest,
// then gunfire and footsteps within kNearby, then the rest), then the
// quieter. A sound that matters less than every voice gives way; the
// listener's own never do unless only its own are playing.
//
// Each update places the gains for where the listener stands: the kind's
// distance model, a low pass and a cut where the level lies between source
// and listener (a ray through the octree, checked every kOcclusionCheckMs per
// voice and eased in), the sound volume, and one scale for the whole mix
// that keeps the sum over the voices of the loudest sample each has still to
// play times its gain below kHeadroom, so that however many play at once
// the output never reaches full scale.
#pragma once
#include <cstdint>
#include <vector>

#include "fx/distance_model.h"
#include "fx/sound_backend.h"
#include "world/geometry.h"

class TOctree;
struct TSoundTake;

struct TVoiceRequest {
  const TSoundTake* Take = nullptr;
  TSoundKind Kind = TSoundKind::Item;
  TDistanceModel Model;
  bool Placed = false;  // at Position in the level; otherwise at the listener
  TVec3 Position{};
  bool Own = false;     // the listener's own sound
  float Gain = 1;
  float Pitch = 1;
  bool Loop = false;
};

class TVoicePool {
 public:
  static constexpr int kVoices = 32;
  static constexpr float kNearby = 20;
  static constexpr float kHeadroom = 0.8f;
  static constexpr uint32_t kOcclusionCheckMs = 100;
  // Behind the level: how much of the gain, and of the high frequencies,
  // gets through (without a low-pass filter the cut is deeper instead).
  static constexpr float kOccludedGain = 0.45f;
  static constexpr float kOccludedGainUnfiltered = 0.3f;
  static constexpr float kOccludedHF = 0.12f;

  // Makes up to `count` sources; fewer when the output refuses more.
  TVoicePool(TSoundBackend& backend, int count = kVoices);
  ~TVoicePool();
  TVoicePool(const TVoicePool&) = delete;
  TVoicePool& operator=(const TVoicePool&) = delete;

  // Where the listener is, what occludes and the volume, for the sounds
  // started before the next update (which sets them too).
  void Listen(const TVec3& at, const TOctree* level, float vol) {
    listener = at;
    octree = level;
    volume = vol;
  }
  // Starts the sound on a voice and returns its handle, or 0 when it gives
  // way (or there is no voice at all).
  uint32_t Play(const TVoiceRequest& request);
  void Stop(uint32_t handle);
  void StopAll();
  // The listener's place, the level that occludes (null: nothing does), the
  // sound volume and the clock; every voice's gain follows.
  void Update(const TVec3& listener, const TOctree* octree, float volume, uint32_t now);

  int Count() const { return static_cast<int>(voices.size()); }
  int Busy() const;
  // The gain a voice was last given, and whether it counts as occluded
  // (tests and the benchmark); -1 and false for a handle not playing.
  float GainOf(uint32_t handle) const;
  bool OccludedOf(uint32_t handle) const;
  // The mix scale of the last update (1: nothing to hold back).
  float MixScale() const { return mixScale; }
  // Occlusion rays cast, and sounds started, since the pool was made.
  uint64_t Rays() const { return rays; }
  uint64_t Started() const { return started; }

 private:
  struct TVoice {
    unsigned Source = 0;
    uint32_t Handle = 0;
    bool Busy = false;
    TVoiceRequest Request;
    int Priority = 0;
    float Loudness = 0;     // before the mix scale
    float Occlusion = 0;    // eased 0 (open) .. 1 (behind the level)
    bool Occluded = false;  // the last ray's answer
    uint32_t NextCheck = 0;
    uint32_t Started = 0;   // on the pool's clock, once StartKnown
    bool StartKnown = false;
    float AppliedGain = -1, AppliedHF = -1;
  };
  bool Sounding(const TVoice& v) const;
  int PriorityOf(const TVoiceRequest& request, float distance) const;
  void Place(TVoice& v, const TOctree* octree, float volume, uint32_t now, uint32_t elapsed);
  void Apply(TVoice& v, float gain);
  // Scales every busy voice so that their peaks sum to kHeadroom at most.
  void Mix();
  TVoice* Find(uint32_t handle);
  const TVoice* Find(uint32_t handle) const;

  TSoundBackend& backend;
  std::vector<TVoice> voices;
  uint32_t lastHandle = 0;
  TVec3 listener{};
  const TOctree* octree = nullptr;
  float volume = 1;
  float mixScale = 1;
  uint32_t now = 0;
  bool clockKnown = false;
  uint64_t rays = 0;
  uint64_t started = 0;
};
