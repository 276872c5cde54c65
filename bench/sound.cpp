// The sound work of a frame on the shipped depot with 32 characters running
// in circles and firing: their steps, jumps and pain (TCharacterSounds), the
// shots they fire, and the scene's update of every voice (distance, the
// occlusion rays through the octree, the mix), with and without occlusion.
// OpenAL is real, on its null output, whose mixer runs on a thread of its
// own: the frame's cost is the game thread's CPU time, printed beside the
// wall time (which on a machine shared by other work includes the waits for
// a core). Goal: under 0.2 ms of the game thread a frame.
#include "bench_support.h"
#include "cpu_clock.h"
#include "fx/game_sounds.h"
#include "fx/openal.h"
#include "fx/sound_scene.h"
#include "game/characters.h"
#include "game/weapons.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kCharacters = 32;
// The game thread's CPU milliseconds a frame, by benchmark.
std::map<std::string, double> gThreadMsPerFrame;
constexpr uint32_t kFrameMs = 16;

struct TCrowd {
  std::unique_ptr<TLevel> Level;
  std::unique_ptr<TCharacters> All;
  std::vector<uint32_t> NextShot;
  uint32_t Now = 0;
  uint64_t Shots = 0;
};

TCrowd& Crowd() {
  static TCrowd crowd = [] {
    TCrowd c;
    c.Level = LoadedLevel("depot");
    StartLevelSounds(*c.Level->Octree, c.Level->Directory(), "depot");
    c.All = std::make_unique<TCharacters>(c.Level.get(), false);
    for (int i = 0; i < kCharacters; ++i) {
      TCharacter& ch = *c.All->At(c.All->Add(i % 2 ? 0 : 10, 0, 0, 0));
      ch.SetHealth(100);
      c.NextShot.push_back(static_cast<uint32_t>(37 * i));
    }
    return c;
  }();
  return crowd;
}

// One frame: everybody a step further round its circle, the shots that are
// due, then the sound work the game's frame does.
void Frame(TCrowd& c) {
  c.Now += kFrameMs;
  for (int i = 0; i < kCharacters; ++i) {
    TCharacter& ch = *c.All->At(i + 1);
    const double a = c.Now * 0.0015 + i;  // 1.5 radians a second on a circle of 3 units
    ch.MoveCentreTo({static_cast<float>(-45 + (i % 8) * 12 + 3 * std::cos(a)), 1,
                     static_cast<float>(-18 + (i / 8) * 9 + 3 * std::sin(a))});
    if (c.Now >= c.NextShot[static_cast<size_t>(i)]) {
      PlayWorldSound(FireEvent(Weapons->Rifles[static_cast<size_t>(i % 5)].get()), ch.HeadSphere.Centre);
      c.NextShot[static_cast<size_t>(i)] = c.Now + 150 + static_cast<uint32_t>(i * 13 % 450);
      ++c.Shots;
    }
  }
  c.All->Sounds.Update(*c.All, c.Now, RunSpeedOf(2.0));
  UpdateSounds(c.Now);
}

void Run(benchmark::State& state, bool occlusion, const char* key) {
  TCrowd& c = Crowd();
  OpenAL->Scene->SetOcclusion(occlusion);
  PlaceSoundListener(0, 1.7f, 0, 0, 0);
  const uint64_t rays = OpenAL->Scene->Voices().Rays(), shots = c.Shots;
  const double cpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  Timed(state, key, [&] { Frame(c); });
  if (state.iterations() > 0)
    gThreadMsPerFrame[key] = (CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart) / static_cast<double>(state.iterations());
  state.counters["busy_voices"] = OpenAL->Scene->Voices().Busy();
  state.counters["rays_per_frame"] =
      static_cast<double>(OpenAL->Scene->Voices().Rays() - rays) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["shots_per_frame"] =
      static_cast<double>(c.Shots - shots) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_SoundFrameOccluded(benchmark::State& state) { Run(state, true, "occluded"); }
void BM_SoundFrameOpen(benchmark::State& state) { Run(state, false, "open"); }
BENCHMARK(BM_SoundFrameOccluded)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SoundFrameOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Real OpenAL mixing, but nothing from the speakers.
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::string data = StartShippedBenchmark(&argc, argv, "depot");
  if (data.empty()) return 1;
  TBenchDir work("sound");
  StageShippedData(data, {"depot"}, {"characters", "weapons", "sound", "MapTextures"});
  OpenAL = new TOpenALclass();
  Weapons = new TWeapons(false);
  LoadGameSounds();
  benchmark::RunSpecifiedBenchmarks();
  for (const char* key : {"occluded", "open"})
    if (auto it = gSecondsPerIteration.find(key); it != gSecondsPerIteration.end())
      std::printf("sound work of a frame with %d characters, %s: %.4f ms of the game thread (goal < 0.2 ms), %.4f ms wall\n",
                  kCharacters, std::string(key) == "occluded" ? "with occlusion rays" : "without occlusion",
                  gThreadMsPerFrame[key], it->second * 1e3);
  Crowd().All.reset();
  EndLevelSounds();
  delete Weapons;
  delete OpenAL;
  OpenAL = nullptr;
  benchmark::Shutdown();
  return 0;
}
