// The sound events with their takes loaded into buffers, from the
// description file and the WAV files beside it. A take that cannot be read
// is named in the log and left out; an event without takes stays silent.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fx/sound_backend.h"
#include "fx/sound_description.h"

struct TSoundTake {
  static constexpr uint32_t kBlockMs = 25;
  unsigned Buffer = 0;
  float Peak = 0;     // the loudest sample, as a share of full scale
  float Seconds = 0;  // at pitch 1
  // Entry k: the loudest sample from block k (of kBlockMs) to the end. A
  // shot is loud for its first milliseconds only; the mix counts what is
  // still to come of each voice, not its peak long gone.
  std::vector<float> PeakFrom;
  // The loudest sample still to come `ms` into the take (the whole peak for a loop).
  float PeakAfter(uint32_t ms, bool loop) const;
};

struct TSoundEntry {
  TSoundDescription Description;
  std::vector<TSoundTake> Takes;
  int32_t Far = -1;  // the entry of the distant version
};

class TSoundBank {
 public:
  // Reads "sounds.ini" in the directory (a game path ending in '\') and each
  // event's takes; with the null backend only the descriptions.
  TSoundBank(TSoundBackend& backend, const std::string& directory);
  ~TSoundBank();
  TSoundBank(const TSoundBank&) = delete;
  TSoundBank& operator=(const TSoundBank&) = delete;

  // The entry of the event, or -1 (named in the log the first time).
  int32_t Find(const std::string& name) const;
  const TSoundEntry* At(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < entries.size() ? &entries[static_cast<size_t>(index)] : nullptr;
  }

 private:
  TSoundBackend& backend;
  std::vector<TSoundEntry> entries;
  std::map<std::string, int32_t> byName;
  mutable std::map<std::string, bool> missingLogged;
};

// The loudest sample of each block of the WAV's data (blockFrames frames,
// every channel), as a share of full scale.
std::vector<float> WavBlockPeaks(const struct TWavData& wav, size_t blockFrames);
