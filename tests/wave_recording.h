// What the game plays, as a listener would hear it: OpenAL Soft's wave
// backend writes the device's stereo output to a file (32-bit float, no
// output limiter, plain level panning), which Finish reads back as two
// channels. The backend mixes in real time, so a recording lasts as long as
// it sounds; positions in it are seconds since the device opened, give or
// take the machine's pauses, so tests compare stretches with margins, never
// single instants.
//
// With GRIMVALE_SOUND_RECORDINGS set to a directory, Finish keeps a copy of
// each recording there, named after its test, for a person to listen to.
//
// OpenAL Soft reads its driver and configuration once, when the library is
// first loaded: a process records only if no other OpenAL output was opened
// in it before (ctest runs every test in a process of its own).
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fx/sound_backend.h"
#include "test_support.h"

class TWaveRecording {
 public:
  // Opens the recording device; Backend() is null (and the test has failed)
  // when OpenAL was loaded with another output before.
  TWaveRecording() {
    static TempDir dir;
    path = dir / "recording.wav";
    const std::string conf = dir / "alsoft.conf";
    if (dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD) && !getenv("GRIMVALE_RECORDING")) {
      ADD_FAILURE() << "OpenAL was loaded before the recording was set up; run this test in a process of its own";
      return;
    }
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = float32\nfrequency = 44100\n"
                           "stereo-encoding = panpot\nhrtf = false\noutput-limiter = false\ndither = false\n"
                           "[wave]\nfile = " << path << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("GRIMVALE_RECORDING", "1", 1);
    backend = OpenSoundBackend({});
    start = std::chrono::steady_clock::now();
    if (!backend->Audible()) ADD_FAILURE() << "the wave output did not open";
  }

  TSoundBackend* Backend() { return backend && backend->Audible() ? backend.get() : nullptr; }
  // Hands the output over (to a TOpenALclass), which must free it before Finish.
  std::unique_ptr<TSoundBackend> Take() { return std::move(backend); }
  // Seconds and At count from here on: a test's timeline begins once its
  // scene is set up, however long that took (a sanitizer build or a busy
  // machine can take longer to load a level than the whole timeline lasts).
  void StartClock() { zero = Elapsed(); }
  double Seconds() const { return Elapsed() - zero; }
  void SleepUntil(double seconds) const {
    const double left = seconds - Seconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
  }

  // Closes the device (which completes the file) and reads both channels.
  // Everything made on the backend must be gone by then.
  void Finish() {
    backend.reset();
    if (const char* keep = getenv("GRIMVALE_SOUND_RECORDINGS")) {
      const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
      std::filesystem::create_directories(keep);
      std::filesystem::copy_file(path, std::string(keep) + "/" + test->test_suite_name() + "." + test->name() + ".wav",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = 12; at + 8 <= bytes.size();) {
      uint32_t size;
      std::memcpy(&size, &bytes[at + 4], 4);
      if (!std::memcmp(&bytes[at], "fmt ", 4)) {
        uint16_t channels;
        uint32_t rate;
        std::memcpy(&channels, &bytes[at + 10], 2);
        std::memcpy(&rate, &bytes[at + 12], 4);
        Rate = static_cast<int>(rate);
        ASSERT_EQ(channels, 2);
      } else if (!std::memcmp(&bytes[at], "data", 4)) {
        for (size_t i = at + 8; i + 8 <= bytes.size(); i += 8) {
          float l, r;
          std::memcpy(&l, &bytes[i], 4);
          std::memcpy(&r, &bytes[i + 4], 4);
          Left.push_back(l);
          Right.push_back(r);
        }
        return;
      }
      at += 8 + size + (size & 1);
    }
    FAIL() << "no samples in " << path;
  }
  // The sample index `seconds` into the recording (after StartClock).
  size_t At(double seconds) const { return Samples(zero + seconds); }
  // The number of samples in a stretch of `seconds`.
  size_t Samples(double seconds) const { return static_cast<size_t>(std::max(0.0, seconds) * Rate); }

  std::vector<float> Left, Right;
  int Rate = 0;

 private:
  std::string path;
  std::unique_ptr<TSoundBackend> backend;
  std::chrono::steady_clock::time_point start;
  double zero = 0;

  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};
