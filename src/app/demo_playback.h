// Watching a demo in the game window: the level of the demo, the recorded
// stream through the client rules (game/demo_player.h), the rules' clock
// following the demo's, and the viewer's controls: pause (P or "demopause"),
// speed 0.25x to 4x ('+' and '-' halve and double it, "demospeed <x>" sets
// it), the camera key's modes around the recorder's character, and the
// spectator's free camera (F: the movement keys fly it, the mouse turns it). A timedemo
// ignores the demo's clock: each drawn frame moves the demo on by one
// sixtieth of a second, and at the end the figures are printed and each
// frame's time written to a file (TimedemoFramesPath).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/demo_player.h"

class Tgame;

// What a finished timedemo measured.
struct TTimedemoFigures {
  int32_t Frames = 0;
  double Seconds = 0, AverageMs = 0, P99Ms = 0;
};
// The figures of the frame times (ms) of a run; the 99th percentile is the
// time 99 of 100 frames do not exceed.
TTimedemoFigures TimedemoFigures(std::vector<double> frameMs);
std::string TimedemoLine(const TTimedemoFigures& figures);
// The frame time (ms) that a share (0.99) of the frames, sorted fastest
// first, do not exceed; 0 without frames. The benchmark ranks with it too, so
// its figures and the game's line agree.
double FramePercentile(const std::vector<double>& sortedMs, double share);

// One drawn frame of a timedemo, on the steady clock.
struct TTimedemoFrame {
  uint64_t DurationUs = 0;
  uint64_t EndUs = 0;  // since the steady clock's epoch
};
// The frame file: one line a drawn frame, "<ms> <end>", both in ms with
// three decimals, <end> the steady clock at the frame's end. On Linux that
// clock is CLOCK_MONOTONIC, which every process of the machine shares, so a
// program watching beside the game (bench_demo) can tell which frames its
// own observations fell into.
std::string TimedemoFrameLines(const std::vector<TTimedemoFrame>& frames);
// Where the last timedemo's frame file goes: beside the log.
std::string TimedemoFramesPath();

class TDemoPlayback {
 public:
  TDemoPlayback(TDemo demo, bool timed, bool exitAfter);
  // Once per frame after the input: the demo's clock and the rules' clock
  // move on. True when the demo has ended.
  bool Frame(const Tgame& game);
  // A key in the game view; true when the demo took it (player controls
  // other than movement keys are taken and ignored).
  bool Key(uint16_t symbol, const Tgame& game);
  // Pause and speed, each telling the console what it did.
  void TogglePause();
  void SetSpeed(double speed);
  TTimedemoFigures Figures() const;
  const std::vector<TTimedemoFrame>& Frames() const { return frames; }
  // The viewer's own free camera (F), which the spectator's choice of whom
  // to watch leaves alone; off, the view is the recorder's, as it saw.
  bool FreeCamera = false;

  TDemoPlayer Player;
  const bool Timed;
  const bool ExitAfter;  // --timedemo and --demo: the game ends with the demo

 private:
  uint32_t ruleBase = 0;
  uint32_t lastTicks = 0;
  std::vector<TTimedemoFrame> frames;
  uint64_t lastFrameUs = 0;
};

// Per playback: made by StartDemo and freed by StopDemo (the level's end
// calls it); null while no demo plays.
extern TDemoPlayback* DemoPlayback;

// Finds, checks and starts a demo: the running level ends, the demo's
// starts. False with a console line when the demo cannot be played.
bool StartDemo(Tgame& game, const std::string& name, bool timed, bool exitAfter);
void StopDemo();
// Tgame::Frame's part, after the input: the playback's frame, and at the
// demo's end the figures, the level's end and, for the command line's demos,
// the game's.
void RunDemoFrame(Tgame& game);
// The console's demo commands (demo, timedemo, demopause, demospeed,
// stopdemo) with their argument.
void DemoCommand(Tgame& game, const std::string& command, const std::string& arg);
