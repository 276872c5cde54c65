/*
 * Helpers the test suites share: tying a forked child's life to its parent, asking the system for
 * a port free for TCP and UDP, guards that restore a temp directory, an environment variable or
 * the base directory when their scope ends, whole-file I/O, a record of message boxes, the build's
 * list of maps and one OpenGL window per process. The message box functions share one process-wide
 * vector, which fills only after InstallMessageBoxCapture has set the sink. The window lives in
 * function statics, so later calls reuse it and reopen it only to grow it.
 */
#include "test_support.h"

#include "core/gl_api.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/platform.h"

#include <SDL/SDL.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// PR_SET_PDEATHSIG makes the kernel send SIGKILL to this process when its parent ends; a parent id
// of 1 means it has already been reparented, so that signal would never come.
void DieWithParent() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone between the fork and the line above.
  if (::getppid() == 1) ::_exit(1);
}

uint16_t FreePort() {
  // Binding port 0 lets the system pick a TCP port, getsockname reads it back into a, and the UDP
  // socket then binds that same address. A port already taken for UDP fails the attempt and
  // another is tried, up to 20 times; 0 means every attempt failed. Both sockets are closed before
  // returning, so the port is free only at that moment.
  for (int attempt = 0; attempt < 20; ++attempt) {
    int tcp = ::socket(AF_INET, SOCK_STREAM, 0), udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t n = sizeof a;
    bool ok = ::bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              ::getsockname(tcp, reinterpret_cast<sockaddr*>(&a), &n) == 0 &&
              ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(tcp);
    ::close(udp);
    if (ok) return ntohs(a.sin_port);
  }
  return 0;
}

TempDir::TempDir() {
  // mkdtemp fills in the trailing XXXXXX in place, so it needs a writable buffer ending in a NUL,
  // hence the vector copy.
  std::string tmpl = (std::filesystem::temp_directory_path() / "grimvale-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  path = std::string(mkdtemp(buf.data())) + "/";
}

// wasSet and saved let the destructor put back the old value, or unset a variable that was unset
// before.
TScopedEnv::TScopedEnv(const char* name, const char* value) : name(name) {
  const char* old = std::getenv(name);
  wasSet = old != nullptr;
  if (old) saved = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

TScopedEnv::~TScopedEnv() {
  if (wasSet) setenv(name.c_str(), saved.c_str(), 1);
  else unsetenv(name.c_str());
}

TUnwritableBase::TUnwritableBase() : previous(BaseDir()) { SetBaseDir("/nonexistent-grimvale-dir/"); }
TUnwritableBase::~TUnwritableBase() { SetBaseDir(previous); }

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing out of a destructor; a failed removal
  // is ignored.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Holds (text, caption) pairs in the order the boxes were shown, until ClearMessageBoxes.
static std::vector<std::pair<std::string, std::string>> gBoxes;

const std::vector<std::pair<std::string, std::string>>& MessageBoxes() { return gBoxes; }
void ClearMessageBoxes() { gBoxes.clear(); }

void InstallMessageBoxCapture() {
  SetMessageBoxSink([](const std::string& text, const std::string& caption) { gBoxes.emplace_back(text, caption); });
}

std::vector<std::string> ListedMaps() {
  const TIniFile list(std::string(GRIMVALE_BIN_DIR) + "/data/maps/config.ini");
  std::vector<std::string> maps;
  // The count under [config] maps says how many keys map0, map1 and so on are read; with no count
  // it is 0 and the list is empty.
  for (int32_t i = 0, n = list.ReadInteger("config", "maps", 0); i < n; ++i)
    maps.push_back(list.ReadString("config", "map" + std::to_string(i), ""));
  return maps;
}

bool OpenGLWindow(int width, int height) {
  static SDL_Surface* surface = nullptr;
  static int openWidth = 0, openHeight = 0;
  // A video mode is set only on the first call or when a larger size is asked, and each side grows
  // to the larger of old and new: a window opened at 800 x 600 and then asked for 640 x 800
  // becomes 800 x 800.
  if (!surface || width > openWidth || height > openHeight) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // The 0 keeps any driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "x11", 0);  // the only SDL driver with OpenGL
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    openWidth = std::max(width, openWidth);
    openHeight = std::max(height, openHeight);
    const bool grown = surface != nullptr;
    surface = SDL_SetVideoMode(openWidth, openHeight, 0, SDL_OPENGL);
    if (!surface) return false;
    // Mesa notices a grown window only when the buffers are swapped; until
    // then it keeps drawing into a framebuffer of the old size.
    if (grown) SDL_GL_SwapBuffers();
    // Extensions are loaded again after each new video mode, since a new context came with it.
    glext::LoadGLExtensions();
  }
  // The viewport is always the size asked for, even when the window is larger.
  glViewport(0, 0, width, height);
  return true;
}
