// The voice pool: choosing a voice, and the gains of every update.
#include "fx/voice_pool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log_sources.h"
#include "core/logger.h"
#include "fx/sound_bank.h"
#include "world/octree.h"

TVoicePool::TVoicePool(TSoundBackend& backend, int count) : backend(backend) {
  if (!backend.Audible()) return;
  std::string failure;
  for (int i = 0; i < count; ++i) {
    TVoice v;
    try {
      v.Source = backend.CreateSource();
    } catch (const EOpenALError& e) {
      failure = e.what();
      continue;
    }
    voices.push_back(v);
  }
  // One line for the lot: a device out of sources refuses every one after.
  if (!failure.empty() && Logger)
    Logger->LogError(failure + ": " + std::to_string(voices.size()) + " of " + std::to_string(count) + " voices",
                     LogSource::Sound);
}

TVoicePool::~TVoicePool() {
  for (TVoice& v : voices) {
    backend.Stop(v.Source);
    backend.AttachBuffer(v.Source, 0);
    try {
      backend.DeleteSource(v.Source);
    } catch (const EOpenALError& e) {
      if (Logger) Logger->LogError(e.what(), LogSource::Sound);
    }
  }
}

bool TVoicePool::Sounding(const TVoice& v) const {
  if (!v.Busy) return false;
  if (v.Request.Loop) return true;
  // Surely still playing until shortly before its take ends: only then is
  // OpenAL asked (a frame of 32 voices would otherwise ask 32 times).
  constexpr float kAskBeforeEndMs = 50;
  const float lasts = v.Request.Take->Seconds * 1000 / std::max(v.Request.Pitch, 0.01f);
  if (v.StartKnown && static_cast<float>(now - v.Started) < lasts - kAskBeforeEndMs) return true;
  return backend.Playing(v.Source);
}

int TVoicePool::Busy() const {
  return static_cast<int>(std::count_if(voices.begin(), voices.end(), [&](const TVoice& v) { return Sounding(v); }));
}

int TVoicePool::PriorityOf(const TVoiceRequest& r, float distance) const {
  if (r.Own || r.Loop || !r.Placed) return 3;
  if ((r.Kind == TSoundKind::Gunfire || r.Kind == TSoundKind::Footstep) && distance < kNearby) return 2;
  return 1;
}

uint32_t TVoicePool::Play(const TVoiceRequest& request) {
  if (!request.Take || request.Take->Buffer == 0) return 0;
  const float distance = request.Placed ? VecLength(VecSub(request.Position, listener)) : 0;
  const float reach = request.Placed ? DistanceGain(request.Model, distance) : 1;
  // Out of reach: not worth a voice (a loop is kept, the listener may come near).
  if (reach <= 0 && !request.Loop) return 0;
  const int priority = PriorityOf(request, distance);
  const float loudness = request.Gain * reach;
  TVoice* chosen = nullptr;
  for (TVoice& v : voices)
    if (!Sounding(v)) {
      chosen = &v;
      break;
    }
  if (!chosen) {
    for (TVoice& v : voices) {
      if (v.Request.Own && !request.Own) continue;
      const bool less = v.Priority < priority || (v.Priority == priority && v.Loudness < loudness);
      if (less && (!chosen || v.Priority < chosen->Priority ||
                   (v.Priority == chosen->Priority && v.Loudness < chosen->Loudness)))
        chosen = &v;
    }
    if (!chosen) return 0;
    backend.Stop(chosen->Source);
  }
  TVoice& v = *chosen;
  v.Handle = ++lastHandle == 0 ? ++lastHandle : lastHandle;
  v.Busy = true;
  v.Request = request;
  v.Priority = priority;
  v.Occlusion = 0;
  v.Occluded = false;
  v.StartKnown = false;
  v.NextCheck = now;
  v.AppliedGain = v.AppliedHF = -1;
  backend.Stop(v.Source);
  backend.AttachBuffer(v.Source, request.Take->Buffer);
  // Starts where the level has it: no ease from the open for a shot behind a wall.
  Place(v, octree, volume, now, 0);
  v.Occlusion = v.Occluded ? 1.0f : 0.0f;
  Place(v, nullptr, volume, now, 0);
  // The whole mix is scaled for it before it sounds.
  Mix();
  backend.Play(v.Source);
  ++started;
  return v.Handle;
}

void TVoicePool::Place(TVoice& v, const TOctree* level, float vol, uint32_t at, uint32_t elapsed) {
  const TVoiceRequest& r = v.Request;
  float gain = r.Gain * vol;
  if (r.Placed) {
    const TVec3 toSource = VecSub(r.Position, listener);
    const float distance = VecLength(toSource);
    gain *= DistanceGain(r.Model, distance);
    if (level && static_cast<int32_t>(at - v.NextCheck) >= 0) {
      v.NextCheck = at + kOcclusionCheckMs;
      // Short of the source by a little: a step or an impact sits on the
      // surface it came from, which must not hide it.
      constexpr float kSurfaceGap = 0.3f;
      v.Occluded = distance > kSurfaceGap && gain > 0 &&
                   level->SegmentBlocked({listener, VecScale(toSource, 1 / distance)}, distance - kSurfaceGap);
      rays += distance > kSurfaceGap && gain > 0 ? 1 : 0;
    }
    // Eased over about 150 ms, so a source passing behind a pillar fades.
    const float step = std::min(1.0f, elapsed / 150.0f);
    v.Occlusion += std::clamp((v.Occluded ? 1.0f : 0.0f) - v.Occlusion, -step, step);
    const float cut = backend.HasLowPass() ? kOccludedGain : kOccludedGainUnfiltered;
    gain *= 1 - v.Occlusion * (1 - cut);
  }
  v.Loudness = gain;
}

void TVoicePool::Apply(TVoice& v, float gain) {
  const float hf = 1 - v.Occlusion * (1 - kOccludedHF);
  if (v.AppliedGain < 0) {
    // The first time: everything; afterwards only what changed, since most
    // of an update's cost would be OpenAL calls that change nothing.
    TSourceSettings s;
    s.Gain = gain;
    s.Pitch = v.Request.Pitch;
    s.Looping = v.Request.Loop;
    s.Relative = !v.Request.Placed;
    if (v.Request.Placed) {
      s.Position[0] = v.Request.Position.x;
      s.Position[1] = v.Request.Position.y;
      s.Position[2] = v.Request.Position.z;
    }
    s.RolloffFactor = 0;
    s.LowPassHF = hf;
    backend.ApplySettings(v.Source, s);
  } else {
    if (std::fabs(gain - v.AppliedGain) > 0.002f * std::max(gain, v.AppliedGain)) backend.SetGain(v.Source, gain);
    else gain = v.AppliedGain;
    if (std::fabs(hf - v.AppliedHF) >= 0.01f) backend.SetLowPass(v.Source, hf);
    else return void(v.AppliedGain = gain);
  }
  v.AppliedGain = gain;
  v.AppliedHF = hf;
}

void TVoicePool::Update(const TVec3& at, const TOctree* level, float vol, uint32_t time) {
  const uint32_t elapsed = clockKnown ? std::min<uint32_t>(time - now, 1000) : 0;
  listener = at;
  octree = level;
  volume = vol;
  now = time;
  clockKnown = true;
  for (TVoice& v : voices) {
    if (!v.Busy) continue;
    if (!Sounding(v)) {
      v.Busy = false;
      continue;
    }
    // The clock of the first update after the start: never earlier than the
    // start itself, however long ago the last update was.
    if (!v.StartKnown) {
      v.Started = time;
      v.StartKnown = true;
    }
    Place(v, level, vol, time, elapsed);
  }
  Mix();
}

void TVoicePool::Mix() {
  // A voice that ended since the last update still counts: a little more
  // headroom for a frame, never less. Each voice counts the loudest of its
  // take still to come, reckoned kPlayedMargin early: OpenAL may have played
  // less than the clock says (a late start, a frame the machine held up),
  // and an earlier place in a take never has less to come.
  constexpr uint32_t kPlayedMargin = 100;
  float sum = 0;
  for (const TVoice& v : voices) {
    if (!v.Busy) continue;
    const float played = v.StartKnown ? static_cast<float>(now - v.Started) * std::max(v.Request.Pitch, 0.0f) : 0;
    const auto ms = static_cast<uint32_t>(std::max(0.0f, played - kPlayedMargin));
    sum += v.Loudness * v.Request.Take->PeakAfter(ms, v.Request.Loop);
  }
  mixScale = sum > kHeadroom ? kHeadroom / sum : 1;
  for (TVoice& v : voices)
    if (v.Busy) Apply(v, v.Loudness * mixScale);
}

TVoicePool::TVoice* TVoicePool::Find(uint32_t handle) {
  for (TVoice& v : voices)
    if (v.Busy && v.Handle == handle) return &v;
  return nullptr;
}

const TVoicePool::TVoice* TVoicePool::Find(uint32_t handle) const {
  return const_cast<TVoicePool*>(this)->Find(handle);
}

void TVoicePool::Stop(uint32_t handle) {
  if (TVoice* v = handle ? Find(handle) : nullptr) {
    v->Busy = false;
    backend.Stop(v->Source);
  }
}

void TVoicePool::StopAll() {
  for (TVoice& v : voices)
    if (v.Busy) {
      v.Busy = false;
      backend.Stop(v.Source);
    }
}

float TVoicePool::GainOf(uint32_t handle) const {
  const TVoice* v = Find(handle);
  return v && Sounding(*v) ? v->AppliedGain : -1;
}

bool TVoicePool::OccludedOf(uint32_t handle) const {
  const TVoice* v = Find(handle);
  return v && v->Occluded;
}
