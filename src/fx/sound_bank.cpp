// Loading the sound events' takes.
#include "fx/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ini_file.h"
#include "core/log_sources.h"
#include "core/logger.h"
#include "core/paths.h"
#include "fx/wav_file.h"

namespace {

// Writes to the sound log only when a logger is set up; otherwise the line is dropped.
void LogBank(const std::string& line) {
  if (Logger) Logger->LogError(line, LogSource::Sound);
}

// Only the two 8-bit formats give 1; any other format is read as 16-bit samples.
int BytesPerSample(int32_t format) { return format == kWavMono8 || format == kWavStereo8 ? 1 : 2; }

}  // namespace

// Counts samples across all channels in n and opens a new block every perBlock samples. For stereo
// with blockFrames 1102, that is every 2204 samples. A blockFrames of 0 is taken as 1.
std::vector<float> WavBlockPeaks(const TWavData& wav, size_t blockFrames) {
  const int bytes = BytesPerSample(wav.Format);
  const size_t channels = wav.Format == kWavStereo8 || wav.Format == kWavStereo16 ? 2 : 1;
  const size_t perBlock = std::max<size_t>(1, blockFrames) * channels;
  std::vector<float> peaks;
  size_t n = 0;
  // A trailing partial sample is left out, and a Size of 0 gives no blocks at all.
  for (int32_t at = 0; at + bytes <= wav.Size; at += bytes, ++n) {
    float v;
    if (bytes == 1) {
      // 8-bit WAV samples are unsigned around 128, so 0 maps to -1 and 255 to about 0.99.
      v = (wav.Data[static_cast<size_t>(at)] - 128) / 128.0f;
    } else {
      int16_t s;
      // Copied rather than cast, since the sample need not sit at an even address.
      std::memcpy(&s, &wav.Data[static_cast<size_t>(at)], 2);
      v = s / 32768.0f;
    }
    if (n % perBlock == 0) peaks.push_back(0);
    peaks.back() = std::max(peaks.back(), std::fabs(v));
  }
  return peaks;
}

// The block is ms / kBlockMs, held at the last block. In a 1 s take (40 blocks), ms 5000 reads
// block 39. An empty PeakFrom falls back on Peak.
float TSoundTake::PeakAfter(uint32_t ms, bool loop) const {
  if (loop || PeakFrom.empty()) return Peak;
  return PeakFrom[std::min<size_t>(ms / kBlockMs, PeakFrom.size() - 1)];
}

TSoundBank::TSoundBank(TSoundBackend& backend, const std::string& directory) : backend(backend) {
  const TIniFile ini(HostPath(directory + "sounds.ini"));
  if (!FileExists(ini.FileName())) LogBank("No sound events: " + directory + "sounds.ini is missing");
  for (TSoundDescription& d : ReadSoundDescriptions(ini)) {
    TSoundEntry& entry = entries.emplace_back();
    entry.Description = std::move(d);
    // Names are unique here, because ReadSoundDescriptions leaves out repeated sections.
    byName[entry.Description.Name] = static_cast<int32_t>(entries.size() - 1);
  }
  for (TSoundEntry& entry : entries) {
    // Resolved only after every entry is indexed, since Far may name a later event. The reader has
    // already dropped any Far that names no event.
    if (!entry.Description.Far.empty()) entry.Far = byName[entry.Description.Far];
    // With the null backend no take is loaded, so Takes stays empty and the event plays nothing.
    if (!backend.Audible()) continue;
    for (int32_t take = 1; take <= entry.Description.Takes; ++take) {
      // For example, directory "data\sound\", event fire_rifle and take 2 give
      // "data\sound\fire_rifle_2.wav".
      const std::string file = directory + entry.Description.Name + "_" + std::to_string(take) + ".wav";
      TWavData wav;
      unsigned buffer = 0;
      try {
        LoadWavFile(file, wav);
        // Turned into an error so that it is logged and skipped like an unreadable file. A
        // frequency of 0 would otherwise divide Seconds by zero.
        if (wav.Size <= 0 || wav.Frequency <= 0) throw EWavFileError("No samples in WAV file " + file);
        buffer = backend.CreateBuffer();
        backend.FillBuffer(buffer, wav);
      } catch (const std::runtime_error& e) {
        // OpenAL errors carry only fixed text, so the file name is added to them. WAV errors
        // already name it.
        LogBank(std::string(e.what()) + (dynamic_cast<const EOpenALError*>(&e) ? ": " + file : ""));
        // A buffer that was created but not filled is deleted here. The take is skipped, so Takes
        // can hold fewer than Description.Takes.
        if (buffer) backend.DeleteBuffer(buffer);
        continue;
      }
      const int channels = wav.Format == kWavStereo8 || wav.Format == kWavStereo16 ? 2 : 1;
      // 88200 bytes of stereo 16-bit data give 22050 frames, which is 0.5 s at 44100 Hz.
      const float frames = static_cast<float>(wav.Size) / static_cast<float>(BytesPerSample(wav.Format) * channels);
      TSoundTake t;
      t.Buffer = buffer;
      t.Seconds = frames / static_cast<float>(wav.Frequency);
      // Blocks of kBlockMs: at 44100 Hz that is 44100 * 25 / 1000 = 1102 frames.
      t.PeakFrom = WavBlockPeaks(wav, static_cast<size_t>(wav.Frequency) * TSoundTake::kBlockMs / 1000);
      // A running maximum from the end turns block peaks into the loudest sample from block k
      // onward: [0.2, 0.9, 0.1] becomes [0.9, 0.9, 0.1].
      for (size_t k = t.PeakFrom.size(); k-- > 1;) t.PeakFrom[k - 1] = std::max(t.PeakFrom[k - 1], t.PeakFrom[k]);
      t.Peak = t.PeakFrom.empty() ? 0 : t.PeakFrom[0];
      entry.Takes.push_back(std::move(t));
    }
  }
}

// Each failure is logged and the loop goes on, so the remaining buffers are still deleted and the
// destructor does not throw.
TSoundBank::~TSoundBank() {
  for (TSoundEntry& entry : entries)
    for (TSoundTake& take : entry.Takes) try {
        backend.DeleteBuffer(take.Buffer);
      } catch (const EOpenALError& e) {
        LogBank(e.what());
      }
}

int32_t TSoundBank::Find(const std::string& name) const {
  auto it = byName.find(name);
  if (it != byName.end()) return it->second;
  // missingLogged is mutable so that this const lookup can remember which names it has logged,
  // once each.
  if (!missingLogged[name]) {
    missingLogged[name] = true;
    LogBank("Unknown sound event \"" + name + "\"; it stays silent");
  }
  return -1;
}
