// Shared by the harnesses: the input written to a private temporary file, for
// parsers that read from disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// A name for this process's files, in memory where the machine has /dev/shm:
// the saving parsers write back through an fsync, which on a disk costs more
// than the parse itself.
inline std::string FuzzTempPath(const std::string& suffix) {
  static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return dir + "/grimvale-fuzz-" + std::to_string(getpid()) + suffix;
}

inline std::string FuzzInputFile(const uint8_t* data, size_t size, const char* suffix) {
  static const std::string path = FuzzTempPath(suffix);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}
