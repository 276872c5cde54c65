// Demo playback in the game window and the timedemo's figures.
#include "app/demo_playback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/game.h"
#include "core/console_sink.h"
#include "core/convert.h"
#include "core/key_codes.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/run_state.h"
#include "frontend/gui_add.h"
#include "game/characters.h"
#include "game/demo_recorder.h"
#include "game/net_rules.h"
#include "net/network.h"

// Owned here: StartDemo creates it and StopDemo deletes it; nullptr means no demo is playing.
TDemoPlayback* DemoPlayback = nullptr;

namespace {

// Uses the steady clock, so timedemo frame times are not affected by changes to the wall clock.
uint64_t NowUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Microseconds as ms with three decimals, from integers: no locale and no
// rounding between the two figures of a line.
void AppendMs(std::string& out, uint64_t us) {
  // The value 1234567 us is written as "1234.567".
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%03llu", static_cast<unsigned long long>(us / 1000),
                static_cast<unsigned long long>(us % 1000));
  out += text;
}

std::string SpeedText(double speed) { return FloatToStr(speed) + "x"; }

// Both to the console and, for scripts, to standard output.
void Tell(const std::string& line) {
  ConsolePrint(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

// Takes the vector by value so it can sort its own copy; with frames of 10, 20 and 30 ms it gives
// 3 frames, 0.06 seconds and a 20 ms average.
TTimedemoFigures TimedemoFigures(std::vector<double> frameMs) {
  TTimedemoFigures f;
  f.Frames = static_cast<int32_t>(frameMs.size());
  if (frameMs.empty()) return f;
  for (double ms : frameMs) f.Seconds += ms / 1000;
  f.AverageMs = f.Seconds * 1000 / f.Frames;
  std::sort(frameMs.begin(), frameMs.end());
  f.P99Ms = FramePercentile(frameMs, 0.99);
  return f;
}

// Picks the nearest rank from the ascending list: share 0.5 of four frames gives rank 2, index 1;
// the clamp turns rank 0 into the smallest frame and never reads past the end.
double FramePercentile(const std::vector<double>& sortedMs, double share) {
  if (sortedMs.empty()) return 0;
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sortedMs.size())));
  return sortedMs[std::clamp<size_t>(rank, 1, sortedMs.size()) - 1];
}

std::string TimedemoFrameLines(const std::vector<TTimedemoFrame>& frames) {
  std::string text;
  // Each line holds two figures plus a space and a newline, so this reserve covers typical lines
  // in one allocation.
  text.reserve(frames.size() * 24);
  for (const TTimedemoFrame& frame : frames) {
    AppendMs(text, frame.DurationUs);
    text += ' ';
    AppendMs(text, frame.EndUs);
    text += '\n';
  }
  return text;
}

std::string TimedemoFramesPath() { return UserPath(TUserDir::State, "timedemo_frames.txt"); }

std::string TimedemoLine(const TTimedemoFigures& f) {
  char line[200];
  std::snprintf(line, sizeof line,
                "timedemo: %d frames, %.2f seconds, %.2f ms average (%.1f fps), %.2f ms 99th percentile", f.Frames,
                f.Seconds, f.AverageMs, f.AverageMs > 0 ? 1000 / f.AverageMs : 0.0, f.P99Ms);
  return line;
}

TDemoPlayback::TDemoPlayback(TDemo demo, bool timed, bool exitAfter)
    : Player(*Network, std::move(demo)), Timed(timed), ExitAfter(exitAfter) {
  // The rules' clock is anchored at the current character time, so Frame can set it to this base
  // plus the demo's own time.
  ruleBase = Characters ? Characters->Now : GetTicks();
  lastTicks = GetTicks();
  // Room for every frame, so the timed frames never wait on a reallocation.
  if (Timed) frames.reserve(static_cast<size_t>(Player.Demo().Duration / TDemoPlayer::kTimedemoStepMs) + 16);
}

TTimedemoFigures TDemoPlayback::Figures() const {
  std::vector<double> ms;
  ms.reserve(frames.size());
  for (const TTimedemoFrame& frame : frames) ms.push_back(static_cast<double>(frame.DurationUs) / 1000);
  return TimedemoFigures(std::move(ms));
}

bool TDemoPlayback::Frame(const Tgame& game) {
  const uint32_t ticks = GetTicks();
  // A stall is capped at 250 ms, so a long pause between frames does not make playback jump.
  const uint32_t ms = std::min<uint32_t>(ticks - lastTicks, 250);
  lastTicks = ticks;
  double target = Player.Time();
  if (Timed) {
    const uint64_t us = NowUs();
    // Each timed frame records the time since the previous call; the very first call only sets the
    // starting point.
    if (lastFrameUs) frames.push_back({us - lastFrameUs, us});
    lastFrameUs = us;
    // A timed run moves a fixed step per frame whatever the wall time, pause or speed, so every
    // run renders the same frames.
    target += TDemoPlayer::kTimedemoStepMs;
  } else if (!Player.Paused) {
    // At speed 2, a 16 ms frame advances the demo by 32 ms.
    target += ms * Player.Speed;
  }
  // The rules run on the demo's clock: paused, everything stands; faster,
  // rounds and pictures keep pace with the recording.
  if (Characters) Characters->Tick(ruleBase + static_cast<uint32_t>(target), game.InGame);
  Player.PlayUntil(target);
  return Player.Finished();
}

bool TDemoPlayback::Key(uint16_t symbol, const Tgame& game) {
  // Returning false hands movement, camera and Tab keys back to the game; every other key is taken
  // by playback even when it does nothing.
  for (const TKeyBinding* movement : {&game.KeyForward, &game.KeyBackward, &game.KeyLeft, &game.KeyRight})
    if (symbol == movement->Key) return false;
  if (symbol == game.KeyCamera.Key || symbol == kKeyTab) return false;
  if (symbol == kKeyP) {
    TogglePause();
  } else if (symbol == kKeyEquals || symbol == kKeyKpPlus || symbol == kKeyMinus || symbol == kKeyKpMinus) {
    const bool faster = symbol == kKeyEquals || symbol == kKeyKpPlus;
    SetSpeed(faster ? Player.Speed * 2 : Player.Speed / 2);
  } else if (symbol == kKeyF && Characters) {
    FreeCamera = !FreeCamera;
    Characters->Spectator.SetFree(*Characters, FreeCamera);
    ConsolePrint(FreeCamera ? "Free camera" : "Through the recorder's eyes");
  }
  return true;
}

void TDemoPlayback::TogglePause() {
  Player.Paused = !Player.Paused;
  ConsolePrint(Player.Paused ? "Demo paused" : "Demo runs at " + SpeedText(Player.Speed));
}

void TDemoPlayback::SetSpeed(double speed) {
  Player.SetSpeed(speed);
  // It prints the speed the player holds after SetSpeed, not the requested value.
  ConsolePrint("Demo speed " + SpeedText(Player.Speed));
}

bool StartDemo(Tgame& game, const std::string& name, bool timed, bool exitAfter) {
  const std::string path = FindDemo(name);
  TDemo demo;
  std::string error;
  if (name.empty())
    error = std::string(timed ? "timedemo" : "demo") + " <name>";
  else if (path.empty())
    error = "no demo \"" + name + "\"";
  else if (!ReadDemo(path, demo, error))
    ;
  else if (!PlayableLevel(demo.Level))
    error = path + ": the level \"" + demo.Level + "\" does not exist";
  if (!error.empty()) {
    ConsolePrint("Demo refused: " + error);
    // For a run that was meant to exit afterwards, the refusal also goes to stderr, where a script
    // can see it.
    if (exitAfter) std::fprintf(stderr, "grimvale: demo refused: %s\n", error.c_str());
    return false;
  }
  game.EndLevel();
  game.StartLevel(demo.Level);
  HideWindow(ChooseCharacterWindow);
  game.SetCursorVisible(false);
  // Read before the demo is moved into the playback object.
  const uint32_t seconds = demo.Duration / 1000;
  DemoPlayback = new TDemoPlayback(std::move(demo), timed, exitAfter);
  DemoPlayback->Player.Begin();
  ConsolePrint((timed ? "Timedemo " : "Playing ") + path + " (" + DemoPlayback->Player.Demo().Level + ", " +
               std::to_string(seconds) + " s)");
  return true;
}

void StopDemo() {
  delete DemoPlayback;
  DemoPlayback = nullptr;
}

void RunDemoFrame(Tgame& game) {
  if (!DemoPlayback) return;
  // The game that replaced the demo's session goes on; only the demo ends.
  if (DemoPlayback->Player.Detached()) return StopDemo();
  if (!DemoPlayback->Frame(game)) return;
  if (DemoPlayback->Timed) {
    Tell(TimedemoLine(DemoPlayback->Figures()));
    const std::string path = TimedemoFramesPath();
    if (!WriteFileAtomic(path, TimedemoFrameLines(DemoPlayback->Frames())))
      ConsolePrint("The frame times could not be written to " + path);
  } else {
    ConsolePrint("The demo has ended.");
  }
  // Copied before EndLevel, so the decision to quit does not read DemoPlayback after the level has
  // ended.
  const bool exit = DemoPlayback->ExitAfter;
  game.EndLevel();
  if (exit) QuitFlag = -1;
}

void DemoCommand(Tgame& game, const std::string& command, const std::string& arg) {
  if (command == "demo" || command == "timedemo") {
    StartDemo(game, arg, command == "timedemo", false);
    return;
  }
  if (!DemoPlayback) return ConsolePrint("No demo is playing.");
  if (command == "demopause") {
    DemoPlayback->TogglePause();
  } else if (command == "demospeed") {
    const std::optional<double> speed = TryStrToFloat(arg);
    // An argument that does not parse keeps the current speed and still reports it.
    DemoPlayback->SetSpeed(speed ? *speed : DemoPlayback->Player.Speed);
  } else if (command == "stopdemo") {
    // This ends the level and does not call StopDemo itself.
    game.EndLevel();
  }
}
