// Demos: what recording costs a dedicated server with 31 bots on the
// compound (the server frame with and without a recording, in game time at
// 60 frames a second, and the demo's bytes per minute of play), and, with a
// display, the real binary's --timedemo of the standard demo, lit and unlit
// (config.ini's Lightmaps) in turns.
// On a small virtual machine the whole machine stops now and then for tens of
// milliseconds, which moves a run's 99th percentile far more than anything the
// game does. Threads of this program, one on each core, sleep 1 ms at a time
// beside the game and note each wake-up that comes over 10 ms late; the game's
// frame file (timedemo_frames.txt) gives each frame's end on the same steady
// clock, so the figures are shown for all frames and again without those that
// overlapped such a stall. Each run lists its slowest frames, where they fall
// in the demo and whether a stall explains them; the summary gives each
// figure's median over the runs, its spread and the ratio lit/unlit.
#include "app/dedicated.h"
#include "app/demo_playback.h"
#include "bench_server.h"
#include "bench_support.h"
#include "core/paths.h"
#include "core/platform.h"
#include "game/characters.h"
#include "game/demo_recorder.h"
#include "game/net_rules.h"
#include "net/network.h"
#include "net/network_timers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <pthread.h>
#include <sched.h>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

double gBytesPerMinute = 0;

// Range 0: not recording; range 1: recording the 50 s of match measured.
void BM_ServerFrame(benchmark::State& state) {
  RandomSeed(1);  // both runs play the same match
  TDedicatedOptions options;
  options.Map = "compound";
  options.Bots = 31;
  options.MaxPlayers = 32;
  TBenchServer server(options);
  server.UntilAlive(31);
  for (int i = 0; i < 300; ++i) server.Frame();
  std::unique_ptr<TDemoRecorder> recorder;
  if (state.range(0) == 1) {
    recorder = std::make_unique<TDemoRecorder>();
    std::string error;
    if (!recorder->Start("bench.dem", error)) state.SkipWithError(error.c_str());
  }
  Timed(state, state.range(0) == 0 ? "not recording" : "recording", [&] { server.Frame(); });
  if (recorder) {
    const double minutes = recorder->Time() / 60000.0;
    recorder->Stop();
    gBytesPerMinute = minutes > 0 ? static_cast<double>(recorder->Bytes()) / minutes : 0;
    state.counters["bytes_per_minute"] = gBytesPerMinute;
  }
}
BENCHMARK(BM_ServerFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(0)->Iterations(3000);
BENCHMARK(BM_ServerFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(1)->Iterations(3000);

// The line the real binary prints at the end of a timedemo, or "".
std::string Timedemo(const std::string& game, const std::string& demo) {
  // A game that cannot start reports and ends instead of waiting on a dialog.
  const std::string command = "GRIMVALE_NO_DIALOG=1 " + game + " --timedemo " + demo + " 2>/dev/null";
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return "";
  std::string line, found;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) {
    line = buffer;
    if (line.rfind("timedemo:", 0) == 0) found = line;
  }
  const int status = pclose(out);
  return status == 0 ? found : "";
}

// Not installed, the game writes it beside itself.
constexpr const char* kFramesFile = "timedemo_frames.txt";
constexpr int kRunsEach = 5;        // lit and unlit, in turns
constexpr double kLateMs = 10;      // a wake-up this late is the machine stopping, not the scheduler's slack
constexpr int kHeaviestFrames = 5;  // listed for each run

double SteadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the machine did not run this process, on the steady clock (ms), the
// clock the game stamps its frames with (CLOCK_MONOTONIC on Linux, shared by
// every process).
struct TStall {
  double BeginMs, EndMs;
};

// A thread on each core this process may use, each at real-time priority
// where the system allows it: a late wake-up is then a core that stopped, not
// the game's threads and other work keeping the cores busy. A frame of the
// software renderer waits for its threads on every core, so a stop of either
// core can hold it.
class TStallMeter {
 public:
  TStallMeter() {
    std::vector<int> cpus;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    if (cpus.empty()) cpus.push_back(-1);  // one thread wherever it runs
    for (int cpu : cpus) {
      threads.emplace_back([this] { Run(); });
      if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        Pinned = pthread_setaffinity_np(threads.back().native_handle(), sizeof one, &one) == 0 && Pinned;
      }
      sched_param priority{};
      priority.sched_priority = 1;
      RealTime = pthread_setschedparam(threads.back().native_handle(), SCHED_FIFO, &priority) == 0 && RealTime;
    }
    Cores = cpus.front() < 0 ? 0 : static_cast<int>(cpus.size());
  }
  ~TStallMeter() {
    stop = true;
    for (std::thread& thread : threads) thread.join();
  }
  TStallMeter(const TStallMeter&) = delete;
  TStallMeter& operator=(const TStallMeter&) = delete;

  // Those noted so far, in order; a stop that several cores saw at once, or
  // that overlapped another, is one.
  std::vector<TStall> Stalls() const {
    std::vector<TStall> sorted;
    {
      std::lock_guard<std::mutex> lock(mutex);
      sorted = stalls;
    }
    std::sort(sorted.begin(), sorted.end(), [](const TStall& a, const TStall& b) { return a.BeginMs < b.BeginMs; });
    std::vector<TStall> merged;
    for (const TStall& s : sorted) {
      if (!merged.empty() && s.BeginMs <= merged.back().EndMs)
        merged.back().EndMs = std::max(merged.back().EndMs, s.EndMs);
      else
        merged.push_back(s);
    }
    return merged;
  }
  bool RealTime = true, Pinned = true;
  int Cores = 0;  // one thread on each; 0: a single thread, not pinned

 private:
  void Run() {
    while (!stop) {
      const double before = SteadyMs();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const double after = SteadyMs();
      if (after - before - 1 > kLateMs) {
        std::lock_guard<std::mutex> lock(mutex);
        stalls.push_back({before, after});
      }
    }
  }

  std::atomic<bool> stop{false};
  mutable std::mutex mutex;  // guards stalls
  std::vector<TStall> stalls;
  std::vector<std::thread> threads;  // last: they start once the rest is made
};

struct TFrame {
  double Ms, EndMs;
  bool Stalled;  // overlapped a stall of the machine
};

// The game's frame file, each frame marked against the stalls; empty when the
// file is missing or a line is not a frame's.
std::vector<TFrame> ReadFrames(const std::string& path, const std::vector<TStall>& stalls) {
  std::ifstream in(path);
  std::vector<TFrame> frames;
  for (std::string text; std::getline(in, text);) {
    std::istringstream line(text);
    line.imbue(std::locale::classic());
    TFrame f{0, 0, false};
    if (!(line >> f.Ms >> f.EndMs)) return {};
    for (const TStall& stall : stalls)
      if (stall.BeginMs < f.EndMs && stall.EndMs > f.EndMs - f.Ms) f.Stalled = true;
    frames.push_back(f);
  }
  return frames;
}

// Average, 50th, 99th percentile and worst (ms), ranked as the game ranks.
struct TFigures {
  int Frames = 0;
  double Average = 0, P50 = 0, P99 = 0, Worst = 0;
};

TFigures Figures(const std::vector<TFrame>& frames, bool withStalls) {
  std::vector<double> ms;
  for (const TFrame& f : frames)
    if (withStalls || !f.Stalled) ms.push_back(f.Ms);
  TFigures figures;
  if (ms.empty()) return figures;
  std::sort(ms.begin(), ms.end());
  figures.Frames = static_cast<int>(ms.size());
  for (double m : ms) figures.Average += m;
  figures.Average /= static_cast<double>(ms.size());
  figures.P50 = FramePercentile(ms, 0.5);
  figures.P99 = FramePercentile(ms, 0.99);
  figures.Worst = ms.back();
  return figures;
}

std::string FiguresText(const TFigures& f) {
  char text[160];
  std::snprintf(text, sizeof text, "%d frames, %.2f average, %.2f 50th, %.2f 99th, %.2f worst", f.Frames, f.Average,
                f.P50, f.P99, f.Worst);
  return text;
}

struct TRun {
  bool Lit;
  TFigures All, Clean;  // all frames; without those that overlapped a stall
};

// What a figure of a run is, for the summary's rows.
struct TRow {
  const char* Name;
  double (*Of)(const TRun&);
};
const TRow kRows[] = {
    {"average, all frames", [](const TRun& r) { return r.All.Average; }},
    {"50th, all frames", [](const TRun& r) { return r.All.P50; }},
    {"99th, all frames", [](const TRun& r) { return r.All.P99; }},
    {"worst, all frames", [](const TRun& r) { return r.All.Worst; }},
    {"average, without stalls", [](const TRun& r) { return r.Clean.Average; }},
    {"50th, without stalls", [](const TRun& r) { return r.Clean.P50; }},
    {"99th, without stalls", [](const TRun& r) { return r.Clean.P99; }},
    {"worst, without stalls", [](const TRun& r) { return r.Clean.Worst; }},
};

struct TSpread {
  double Median = 0, Min = 0, Max = 0;
};

TSpread Spread(const std::vector<TRun>& runs, bool lit, double (*of)(const TRun&)) {
  std::vector<double> values;
  for (const TRun& r : runs)
    if (r.Lit == lit) values.push_back(of(r));
  TSpread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.Median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.Min = values.front();
  s.Max = values.back();
  return s;
}

// The run's slowest frames: how long, where in the demo (a frame moves it on
// by 1/60 s; line i ends the frame that drew the demo i + 1 steps in) and
// whether the machine stopped during it.
std::string HeaviestFrames(const std::vector<TFrame>& frames) {
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t n = std::min<size_t>(kHeaviestFrames, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                    [&](size_t a, size_t b) { return frames[a].Ms > frames[b].Ms; });
  std::string text;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    char item[96];
    std::snprintf(item, sizeof item, "%s%.1f ms at %.2f s%s", k ? ", " : "", frames[i].Ms,
                  static_cast<double>(i + 1) * TDemoPlayer::kTimedemoStepMs / 1000,
                  frames[i].Stalled ? " (stall)" : "");
    text += item;
  }
  return text;
}

// Lit and unlit runs of the standard demo in turns, in the working directory
// (a copy of the game), with the stall meter running beside them.
void LitAndUnlit() {
  const char* names[] = {"unlit", "lit"};
  std::vector<TRun> runs;
  TStallMeter meter;
  std::printf("stall meter: %s, at %s priority\n",
              meter.Cores && meter.Pinned ? ("a thread on each of " + std::to_string(meter.Cores) + " cores").c_str()
                                          : "threads not pinned to cores",
              meter.RealTime ? "real-time" : "normal (busy cores count as stalls)");
  for (int i = 0; i < 2 * kRunsEach; ++i) {
    const bool lit = i % 2 == 0;
    std::string line;
    // A run that fails (the display not ready yet) is tried once more, so the
    // two sides keep the same number of runs.
    for (int attempt = 0; attempt < 2 && line.empty(); ++attempt) {
      // The game reads config.ini beside itself and writes it back on exit;
      // what it lacks takes the defaults.
      std::ofstream("config.ini") << "[TVideoConfig]\nLightmaps=" << (lit ? 1 : 0) << "\n";
      std::filesystem::remove(kFramesFile);
      line = Timedemo("./grimvale", "data/demos/standard.dem");
    }
    std::printf("run %d, %s: %s", i + 1, names[lit], line.empty() ? "the timedemo failed\n" : line.c_str());
    if (line.empty()) continue;
    const std::vector<TStall> stalls = meter.Stalls();
    const std::vector<TFrame> frames = ReadFrames(kFramesFile, stalls);
    if (frames.empty()) {
      std::printf("  no frame file (%s)\n", kFramesFile);
      continue;
    }
    const double first = frames.front().EndMs - frames.front().Ms, last = frames.back().EndMs;
    int stallCount = 0, stalledFrames = 0;
    double stalledMs = 0;
    for (const TStall& s : stalls)
      if (s.EndMs > first && s.BeginMs < last) {
        ++stallCount;
        stalledMs += s.EndMs - s.BeginMs;
      }
    for (const TFrame& f : frames) stalledFrames += f.Stalled;
    const TRun run{lit, Figures(frames, true), Figures(frames, false)};
    runs.push_back(run);
    std::printf("  %d stalls over %.0f ms in %.1f s, %d frames overlapped them\n", stallCount, stalledMs,
                (last - first) / 1000, stalledFrames);
    std::printf("  all frames:     %s\n", FiguresText(run.All).c_str());
    std::printf("  without stalls: %s\n", FiguresText(run.Clean).c_str());
    std::printf("  slowest: %s\n", HeaviestFrames(frames).c_str());
    std::fflush(stdout);
  }
  if (runs.empty()) return;
  std::printf("\nstandard demo, frame times in ms: median of the runs (min-max)\n");
  std::printf("%-24s %-22s %-22s %s\n", "", "lit", "unlit", "lit/unlit");
  for (const TRow& row : kRows) {
    const TSpread lit = Spread(runs, true, row.Of), unlit = Spread(runs, false, row.Of);
    char litText[40], unlitText[40];
    std::snprintf(litText, sizeof litText, "%.2f (%.2f-%.2f)", lit.Median, lit.Min, lit.Max);
    std::snprintf(unlitText, sizeof unlitText, "%.2f (%.2f-%.2f)", unlit.Median, unlit.Min, unlit.Max);
    std::printf("%-24s %-22s %-22s x%.3f\n", row.Name, litText, unlitText,
                unlit.Median > 0 ? lit.Median / unlit.Median : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = StartShippedBenchmark(&argc, argv, "compound");
  if (data.empty()) return 1;
  const std::string bin = ExeDir() + "../bin/";
  {
    TBenchDir work("demo");
    StageShippedData(data, {"compound"}, {"characters", "weapons"});
    Network = new TNetwork();
    Network->DiscoveryPort = -1;
    InstallNetRules(*Network);  // the positions go out, and into the demo
    benchmark::RunSpecifiedBenchmarks();
    delete Network;
    Network = nullptr;
  }
  std::printf("\n");
  const double off = gSecondsPerIteration["not recording"], on = gSecondsPerIteration["recording"];
  if (off > 0 && on > 0)
    std::printf("dedicated server frame, 31 bots on the compound: %.3f ms, recording %.3f ms (x%.2f); %.0f KB of demo "
                "a minute\n",
                off * 1e3, on * 1e3, on / off, gBytesPerMinute / 1024);
  if (std::getenv("DISPLAY")) {
    // A copy of the game of its own, so its settings and log stay out of the build.
    TBenchDir work("timedemo");
    std::filesystem::copy_file(bin + "grimvale", "grimvale");
    std::filesystem::create_directory_symlink(std::filesystem::canonical(bin + "data"), "data");
    LitAndUnlit();
  } else {
    std::printf("standard demo: no display, no timedemo\n");
  }
  benchmark::Shutdown();
  return 0;
}
