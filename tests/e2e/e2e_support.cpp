// The private X server, the game process, xdotool input and screen pictures.
#include "e2e_support.h"
#include "screen_positions.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

void SleepForMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Xvfb is started with -displayfd and reports its display number as a line on the pipe. pid and
// display are set only when a non-empty line ending in a newline arrives; a failed pipe, fork or
// exec, a silent server or a 10 s gap between bytes leaves them as they were.
TXServer::TXServer(int width, int height) {
  // Xvfb picks a free display number itself and writes it to the pipe: two
  // test processes choosing a number each could pick the same one, and the
  // loser would then show its game on the winner's screen.
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_t child = fork();
  if (child == 0) {
    DieWithParent();
    // The child keeps only the write end, which stays open across exec so Xvfb can write to it by
    // the descriptor number passed in fd.
    close(fds[0]);
    // -noreset: a client connecting while the last one leaves would be refused.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset", "-nolisten", "tcp",
           (char*)nullptr);
    // Reached only when exec fails; _exit leaves the forked copy of the test's state untouched by
    // atexit handlers.
    _exit(127);
  }
  // With the parent's write end closed, a server that dies without writing gives end of file,
  // ending the loop at once instead of after the poll timeout.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (child > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (c == '\n' && !number.empty()) {
    pid = child;
    display = ":" + number;
  } else if (child > 0) {
    // A started server that never reported is killed and reaped, so no process outlives the
    // object.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

TXServer::~TXServer() {
  // Nothing was started, so nothing is stopped.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Packs the pixel as 0xRRGGBB, so (255, 0, 16) gives 0xFF0010. A point outside the picture reads
// as 0, black, which lets callers pass rectangles past the edges.
uint32_t TScreen::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  size_t i = (static_cast<size_t>(y) * Width + x) * 3;
  return (uint32_t{Rgb[i]} << 16) | (uint32_t{Rgb[i + 1]} << 8) | Rgb[i + 2];
}

// How many pixels of the rectangle pass a test of their colour.
template <typename Test>
static int CountPixels(const TScreen& screen, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  // The rectangle is clamped to the screen, with x1 and y1 exclusive; a rectangle with x0 >= x1
  // counts nothing.
  for (int y = std::max(0, y0); y < std::min(screen.Height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(screen.Width, x1); ++x)
      if (test((screen.At(x, y) >> 16) & 255, (screen.At(x, y) >> 8) & 255, screen.At(x, y) & 255)) ++n;
  return n;
}

int TScreen::LitPixels(int x0, int y0, int x1, int y1) const {
  // Lit means the channels sum to more than 48: (20, 20, 9) is lit, (16, 16, 16) is not.
  return CountPixels(*this, x0, y0, x1, y1, [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b > 48; });
}

int TScreen::WhitePixels(int x0, int y0, int x1, int y1) const {
  // White needs every channel at 176 or more, so (200, 200, 170) does not count.
  return CountPixels(*this, x0, y0, x1, y1, [](uint32_t r, uint32_t g, uint32_t b) { return std::min({r, g, b}) >= 176; });
}

TScreen TScreen::Crop(int x0, int y0, int x1, int y1) const {
  TScreen out;
  out.Width = x1 - x0;
  out.Height = y1 - y0;
  // Not clamped: parts of the rectangle off the screen come out black through At.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = At(x, y);
      out.Rgb.insert(out.Rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  return out;
}

double TScreen::DifferenceTo(const TScreen& other, int tolerance) const {
  // Pictures of different sizes, or an empty one, count as wholly different.
  if (Width != other.Width || Height != other.Height || Rgb.empty()) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < Rgb.size(); i += 3)
    for (size_t k = 0; k < 3; ++k)
      if (std::abs(int{Rgb[i + k]} - int{other.Rgb[i + k]}) > tolerance) {
        ++differing;
        // Counts a pixel once however many of its channels differ.
        break;
      }
  return static_cast<double>(differing) / (Rgb.size() / 3);
}

int TScreen::MenuRed() const {
  int n = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const uint32_t c = At(x, y);
      const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      // Strongly red pixels; WaitForMainMenu takes more than 2000 of them as the main menu being
      // shown.
      if (r > 120 && g < 50 && b < 50) ++n;
    }
  return n;
}

TGameProcess::TGameProcess(const TXServer& x, const std::string& name, const std::vector<std::string>& args,
                           const std::string& installed, TSettings settings, const std::string& extraConfig)
    : x(x), name(name), logFile(installed.empty() ? dir / "grimvale.log" : InstalledLogFile(dir.Path())) {
  // Without an installed executable, the binary and a link to the shipped data sit side by side in
  // the scratch directory, and config.ini is written there only for Paced settings.
  std::string exe = installed;
  if (exe.empty()) {
    exe = dir / "grimvale";
    std::filesystem::copy_file(GRIMVALE_BIN_DIR "/grimvale", exe);
    std::filesystem::create_directory_symlink(GRIMVALE_BIN_DIR "/data", dir / "data");
    if (settings == TSettings::Paced)
      WriteFile(dir / "config.ini", "[TMiscConfig]\nSleep=" + std::to_string(kPacedSleepMs) + "\n" + extraConfig);
  }
  pid = fork();
  // Only the child's environment changes: DISPLAY, and for an installed game a scratch HOME, set
  // before exec.
  if (pid == 0) {
    DieWithParent();
    setenv("DISPLAY", x.Display().c_str(), 1);
    if (!installed.empty()) UseScratchHome(dir.Path());
    // argv[0] is "grimvale" whatever path exe has.
    std::vector<char*> argv{const_cast<char*>("grimvale")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

TGameProcess::~TGameProcess() {
  // A child still running is killed; one that already ended is reaped by the WNOHANG call, and pid
  // -1 after WaitForExit skips both.
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

std::string TGameProcess::Log() const { return ReadFile(logFile); }

std::string InstalledGame() {
  const char* game = std::getenv("GRIMVALE_INSTALLED_GAME");
  return game ? game : "";
}

void UseScratchHome(const std::string& dir) {
  setenv("HOME", dir.c_str(), 1);
  // Unset XDG variables send programs back to their defaults under HOME, which is where
  // InstalledLogFile looks.
  for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) unsetenv(xdg);
}

std::string InstalledLogFile(const std::string& home) { return home + "/.local/state/grimvale/grimvale.log"; }

// waitpid with WNOHANG reaps a child that has ended, so its exit status is gone after this returns
// false.
bool TGameProcess::Alive() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

bool TGameProcess::WaitForLog(const std::string& text, int timeoutMs) {
  // Stops early when the game dies; the second search still counts text the game wrote just before
  // it ended.
  bool found = WaitUntil([&] { return Log().find(text) != std::string::npos || !Alive(); }, timeoutMs);
  return found && Log().find(text) != std::string::npos;
}

// Returns the exit code, or -1 after a timeout (the child then killed) or a death by signal. pid
// becomes -1 in every case, so the destructor does not act again.
int WaitForChild(pid_t& pid, int timeoutMs) {
  int status = 0;
  bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    return -1;
  }
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int TGameProcess::WaitForExit(int timeoutMs) { return WaitForChild(pid, timeoutMs); }

// Runs a command with the X server's display; its standard output.
static std::string Capture(const std::string& display, const std::string& command) {
  // Standard error is dropped and the command runs through the shell.
  std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string TGameProcess::Title() const {
  // Only the first line is kept; with no matching window the title is empty.
  std::string title = Capture(x.Display(), "xdotool search --name '^Grimvale' getwindowname");
  return title.substr(0, title.find('\n'));
}

bool TGameProcess::Xdotool(const std::string& arguments) {
  std::string command = "DISPLAY=" + x.Display() + " xdotool " + arguments + " >/dev/null 2>&1";
  // True only when xdotool exits 0.
  return std::system(command.c_str()) == 0;
}

// Full screen, the game's window covers the screen from (0, 0); SDL's named
// top-level window is not the one on screen then, so positions are the
// screen's.
void TGameProcess::MoveMouse(int mx, int my) { Xdotool("mousemove " + std::to_string(mx) + " " + std::to_string(my)); }

void TGameProcess::DoubleClick(int mx, int my) {
  MoveMouse(mx, my);
  SleepForMs(150);  // a frame sees the pointer arrive before the press
  Xdotool("click --repeat 2 --delay 80 1");
}

void TGameProcess::Click(int mx, int my, int button) {
  MoveMouse(mx, my);
  SleepForMs(150);  // a frame sees the pointer arrive before the press
  Xdotool("mousedown " + std::to_string(button));
  SleepForMs(100);
  Xdotool("mouseup " + std::to_string(button));
  SleepForMs(150);
}

void TGameProcess::Key(const std::string& keysym) {
  KeyDown(keysym);
  SleepForMs(80);
  KeyUp(keysym);
}

void TGameProcess::KeyDown(const std::string& keysym) { Xdotool("keydown " + keysym); }

void TGameProcess::KeyUp(const std::string& keysym) { Xdotool("keyup " + keysym); }

void TGameProcess::Type(const std::string& text) { Xdotool("type --delay 80 '" + text + "'"); }

void TGameProcess::ReplaceField(int x, int y, const std::string& text) {
  Click(x, y);
  // Eight Right presses reach the field's end and eight BackSpaces clear it, for contents of up to
  // eight characters.
  for (int i = 0; i < 8; ++i) Key("Right");
  for (int i = 0; i < 8; ++i) Key("BackSpace");
  Type(text);
}

// Each line entered is logged ("Console: <line>"): the next is typed once
// the game has taken the one before.
void TGameProcess::Console(const std::vector<std::string>& lines) {
  // The grave key opens the console before the lines and closes it after them.
  Key("grave");
  for (const std::string& line : lines) {
    // The trailing newline keeps a longer line, such as "Console: quit2" when waiting for "quit",
    // from counting.
    const int before = LogCount("Console: " + line + "\n");
    Type(line);
    Key("Return");
    // Not Alive(): that would reap a game that quits, and lose its status.
    WaitUntil([&] { return LogCount("Console: " + line + "\n") > before; }, 15000);
  }
  Key("grave");
}

int TGameProcess::LogCount(const std::string& text) const {
  const std::string log = Log();
  int n = 0;
  // Searching again from at + 1 counts overlapping occurrences too.
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TScreen WaitForMainMenu(TGameProcess& game) {
  TScreen menu;
  // On a timeout the empty TScreen returned differs wholly from any picture under DifferenceTo.
  if (!game.WaitForScreen("main-menu", [](const TScreen& s) { return s.MenuRed() > 2000; }, menu, 30000))
    return TScreen{};
  return menu;
}

TScreen ClickAndWaitForChange(TGameProcess& game, int x, int y, const TScreen& before, double minDifference,
                              const std::string& step) {
  game.Click(x, y);
  TScreen after;
  game.WaitForScreen(step, [&](const TScreen& s) { return s.DifferenceTo(before) > minDifference; }, after);
  return after;
}

bool WaitForStillScreen(TGameProcess& game, const std::string& step, TScreen& still) {
  TScreen previous = game.Shot(step);
  // Each shot is compared with the one just before it; under 1% of pixels changed counts as still.
  return game.WaitForScreen(step, [&](const TScreen& s) {
    const bool alike = s.DifferenceTo(previous) < 0.01;
    previous = s;
    return alike;
  }, still);
}

std::string HostAlone(TGameProcess& game) {
  ClickAndWaitForChange(game, kNewGameX, kNewGameY, WaitForMainMenu(game), 0.2, "new-game");
  return StartAlone(game);
}

std::string StartAlone(TGameProcess& game, const TScreenPoint& at) {
  // Without at, the default screen positions are used as they are.
  auto point = [&](int x, int y) { return at ? at(x, y) : std::pair{x, y}; };
  const auto [botsX, botsY] = point(kBotsEndX, kBotsY);
  game.Click(botsX, botsY);
  game.Key("BackSpace");
  game.Type("0");
  const std::string port = std::to_string(FreePort());
  const auto [portX, portY] = point(kHostPortX, kHostPortY);
  game.ReplaceField(portX, portY, port);
  const auto [startX, startY] = point(kStartX, kStartY);
  game.Click(startX, startY);
  return port;
}

TScreen TGameProcess::Shot(const std::string& step) {
  const char* root = std::getenv("GRIMVALE_E2E_SHOTS");
  std::filesystem::path folder = std::filesystem::path(root ? root : GRIMVALE_BIN_DIR "/../e2e-shots") / name;
  std::filesystem::create_directories(folder);
  char number[8];
  // Two-digit numbers keep a test's pictures in the order they were taken when sorted by name.
  std::snprintf(number, sizeof number, "%02d", shots++);
  std::string png = (folder / (std::string(number) + "-" + step + ".png")).string();
  std::string ppm = dir / "shot.ppm";
  // The screen read straight into the bytes to look at, and the kept picture
  // written from them at the fastest compression, plenty for a person's look:
  // half the time of a PNG read back. (convert's own x:root misses the GL
  // window's pixels.)
  Capture(x.Display(), "import -window root -depth 8 ppm:" + ppm);
  Capture(x.Display(), "convert " + ppm + " -quality 10 " + png);
  TScreen screen;
  std::string bytes = ReadFile(ppm);
  int maxValue = 0, consumed = 0;
  // A binary PPM header "P6 width height 255"; %n marks its end, and the one whitespace byte after
  // the maximum value is skipped before the pixels. Only one byte per channel (maximum 255) is
  // read.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &screen.Width, &screen.Height, &maxValue, &consumed) == 3 &&
      maxValue == 255) {
    size_t start = static_cast<size_t>(consumed) + 1;
    size_t size = static_cast<size_t>(screen.Width) * screen.Height * 3;
    // A file shorter than its header says leaves the pixels empty.
    if (bytes.size() >= start + size) screen.Rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
  }
  // Any failure gives a 0 by 0 screen with no pixels.
  if (screen.Rgb.empty()) screen.Width = screen.Height = 0;
  return screen;
}
