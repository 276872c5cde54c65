// The OpenAL backend and the null backend. OpenAL is loaded at run time and
// its entry points resolved by name, so a machine without the library, or
// without an audio device, still runs the game, silent. This is the only file
// that includes the OpenAL headers.
#include "fx/sound_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <dlfcn.h>

#include <type_traits>

#include "core/log_sources.h"
#include "core/logger.h"
#include "fx/wav_file.h"

namespace {

// The entry points the game uses, resolved from the loaded library.
struct TOpenALApi {
  LPALCOPENDEVICE OpenDevice = nullptr;
  LPALCCLOSEDEVICE CloseDevice = nullptr;
  LPALCCREATECONTEXT CreateContext = nullptr;
  LPALCDESTROYCONTEXT DestroyContext = nullptr;
  LPALCMAKECONTEXTCURRENT MakeContextCurrent = nullptr;
  LPALCGETSTRING GetDeviceString = nullptr;
  LPALGETERROR GetError = nullptr;
  LPALGENBUFFERS GenBuffers = nullptr;
  LPALDELETEBUFFERS DeleteBuffers = nullptr;
  LPALBUFFERDATA BufferData = nullptr;
  LPALGENSOURCES GenSources = nullptr;
  LPALDELETESOURCES DeleteSources = nullptr;
  LPALSOURCEI Sourcei = nullptr;
  LPALSOURCEF Sourcef = nullptr;
  LPALSOURCE3F Source3f = nullptr;
  LPALSOURCEPLAY SourcePlay = nullptr;
  LPALSOURCESTOP SourceStop = nullptr;
  LPALLISTENERFV Listenerfv = nullptr;
  LPALGETSOURCEI GetSourcei = nullptr;
  LPALCISEXTENSIONPRESENT IsDeviceExtensionPresent = nullptr;
  LPALCGETINTEGERV GetDeviceIntegers = nullptr;
  LPALGETPROCADDRESS GetProcAddress = nullptr;
  LPALCGETPROCADDRESS GetDeviceProcAddress = nullptr;
  // ALC_SOFT_HRTF's reset, where the device has it; null otherwise.
  LPALCRESETDEVICESOFT ResetDevice = nullptr;
  // EFX, resolved only where the device has it; null otherwise.
  LPALGENFILTERS GenFilters = nullptr;
  LPALDELETEFILTERS DeleteFilters = nullptr;
  LPALFILTERI Filteri = nullptr;
  LPALFILTERF Filterf = nullptr;
};

// Loads the library and fills api; on failure returns why. The library stays
// loaded for the rest of the process: OpenAL keeps threads and exit handlers
// that must not lose their code.
std::string LoadApi(const std::string& library, TOpenALApi& api) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return "the OpenAL library " + library + " cannot be loaded (" + (why ? why : "unknown") + ")";
  }
  std::string missing;
  auto resolve = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
    if (!entry) missing += (missing.empty() ? "" : ", ") + std::string(name);
  };
  resolve(api.OpenDevice, "alcOpenDevice");
  resolve(api.CloseDevice, "alcCloseDevice");
  resolve(api.CreateContext, "alcCreateContext");
  resolve(api.DestroyContext, "alcDestroyContext");
  resolve(api.MakeContextCurrent, "alcMakeContextCurrent");
  resolve(api.GetDeviceString, "alcGetString");
  resolve(api.GetError, "alGetError");
  resolve(api.GenBuffers, "alGenBuffers");
  resolve(api.DeleteBuffers, "alDeleteBuffers");
  resolve(api.BufferData, "alBufferData");
  resolve(api.GenSources, "alGenSources");
  resolve(api.DeleteSources, "alDeleteSources");
  resolve(api.Sourcei, "alSourcei");
  resolve(api.Sourcef, "alSourcef");
  resolve(api.Source3f, "alSource3f");
  resolve(api.SourcePlay, "alSourcePlay");
  resolve(api.SourceStop, "alSourceStop");
  resolve(api.Listenerfv, "alListenerfv");
  resolve(api.GetSourcei, "alGetSourcei");
  resolve(api.IsDeviceExtensionPresent, "alcIsExtensionPresent");
  resolve(api.GetDeviceIntegers, "alcGetIntegerv");
  resolve(api.GetProcAddress, "alGetProcAddress");
  resolve(api.GetDeviceProcAddress, "alcGetProcAddress");
  if (!missing.empty()) return "the OpenAL library " + library + " lacks " + missing;
  return "";
}

// Resets the device with head-related filtering asked on or off, and reads
// what it did; one log line when it was asked for and is not there.
THrtf ApplyHrtf(const TOpenALApi& api, ALCdevice* device, bool on) {
  const ALCint attributes[] = {ALC_HRTF_SOFT, on ? ALC_TRUE : ALC_FALSE, 0};
  if (api.ResetDevice) api.ResetDevice(device, attributes);
  if (!on) return THrtf::Off;
  ALCint state = ALC_FALSE;
  if (api.ResetDevice) api.GetDeviceIntegers(device, ALC_HRTF_SOFT, 1, &state);
  if (state == ALC_TRUE) return THrtf::On;
  if (Logger) Logger->LogInfo("HRTF is not available on this audio device; it stays off", LogSource::Sound);
  return THrtf::Unavailable;
}

class TOpenALBackend : public TSoundBackend {
 public:
  TOpenALBackend(const TOpenALApi& api, ALCdevice* device, ALCcontext* context, THrtf hrtf)
      : al(api), device(device), context(context), hrtf(hrtf) {
    // One filter serves every source: a source copies the filter's values
    // when it is attached.
    if (al.GenFilters) {
      al.GetError();
      al.GenFilters(1, &lowPass);
      al.Filteri(lowPass, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      if (al.GetError() != AL_NO_ERROR) lowPass = 0;
    }
  }
  ~TOpenALBackend() override {
    if (lowPass) al.DeleteFilters(1, &lowPass);
    al.MakeContextCurrent(nullptr);
    al.DestroyContext(context);
    al.CloseDevice(device);
  }

  bool Audible() const override { return true; }

  unsigned CreateBuffer() override {
    ALuint name = 0;
    Checked([&] { al.GenBuffers(1, &name); }, "Cannot create Buffer");
    return name;
  }
  void DeleteBuffer(unsigned buffer) override {
    ALuint name = buffer;
    Checked([&] { al.DeleteBuffers(1, &name); }, "Cannot delete Buffer");
  }
  void FillBuffer(unsigned buffer, const TWavData& wav) override {
    Checked([&] { al.BufferData(buffer, wav.Format, wav.Size ? wav.Data.data() : nullptr, wav.Size, wav.Frequency); },
            "Cannot assign wave data to buffer");
  }
  unsigned CreateSource() override {
    ALuint name = 0;
    Checked([&] { al.GenSources(1, &name); }, "Cannot create Source");
    return name;
  }
  void DeleteSource(unsigned source) override {
    ALuint name = source;
    Checked([&] { al.DeleteSources(1, &name); }, "Cannot delete Source");
  }
  void AttachBuffer(unsigned source, unsigned buffer) override {
    al.Sourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  }
  void ApplySettings(unsigned source, const TSourceSettings& s) override {
    al.Sourcef(source, AL_PITCH, s.Pitch);
    al.Sourcef(source, AL_GAIN, s.Gain);
    al.Source3f(source, AL_POSITION, s.Position[0], s.Position[1], s.Position[2]);
    al.Source3f(source, AL_VELOCITY, s.Velocity[0], s.Velocity[1], s.Velocity[2]);
    al.Sourcei(source, AL_LOOPING, s.Looping ? AL_TRUE : AL_FALSE);
    al.Sourcei(source, AL_SOURCE_RELATIVE, s.Relative ? AL_TRUE : AL_FALSE);
    al.Sourcef(source, AL_REFERENCE_DISTANCE, s.ReferenceDistance);
    al.Sourcef(source, AL_ROLLOFF_FACTOR, s.RolloffFactor);
    SetLowPass(source, s.LowPassHF);
  }
  void SetGain(unsigned source, float gain) override { al.Sourcef(source, AL_GAIN, gain); }
  void SetLowPass(unsigned source, float hf) override {
    if (!lowPass) return;
    if (hf < 1) {
      al.Filterf(lowPass, AL_LOWPASS_GAIN, 1);
      al.Filterf(lowPass, AL_LOWPASS_GAINHF, hf);
    }
    al.Sourcei(source, AL_DIRECT_FILTER, hf < 1 ? static_cast<ALint>(lowPass) : AL_FILTER_NULL);
  }
  bool Playing(unsigned source) const override {
    ALint state = 0;
    al.GetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  bool HasLowPass() const override { return lowPass != 0; }
  THrtf Hrtf() const override { return hrtf; }
  THrtf SetHrtf(bool on) override {
    hrtf = ApplyHrtf(al, device, on);
    return hrtf;
  }
  void Play(unsigned source) override { al.SourcePlay(source); }
  void Stop(unsigned source) override { al.SourceStop(source); }
  void SetListener(const float (&position)[3], const float (&orientation)[6]) override {
    al.Listenerfv(AL_POSITION, position);
    al.Listenerfv(AL_ORIENTATION, orientation);
  }

 private:
  // Runs call with OpenAL's error cleared first, and throws failure when the
  // call left an error.
  template <typename Call>
  void Checked(Call&& call, const char* failure) {
    al.GetError();
    call();
    if (al.GetError() != AL_NO_ERROR) throw EOpenALError(failure);
  }

  TOpenALApi al;
  ALCdevice* device;
  ALCcontext* context;
  THrtf hrtf;
  ALuint lowPass = 0;
};

class TNullBackend : public TSoundBackend {
 public:
  bool Audible() const override { return false; }
  unsigned CreateBuffer() override { return 0; }
  void DeleteBuffer(unsigned) override {}
  void FillBuffer(unsigned, const TWavData&) override {}
  unsigned CreateSource() override { return 0; }
  void DeleteSource(unsigned) override {}
  void AttachBuffer(unsigned, unsigned) override {}
  void ApplySettings(unsigned, const TSourceSettings&) override {}
  void Play(unsigned) override {}
  void Stop(unsigned) override {}
};

std::unique_ptr<TSoundBackend> Silent(const std::string& why) {
  if (Logger) Logger->LogInfo("No sound: " + why + "; the game runs silent", LogSource::Sound);
  return NullSoundBackend();
}

}  // namespace

std::unique_ptr<TSoundBackend> NullSoundBackend() { return std::make_unique<TNullBackend>(); }

std::unique_ptr<TSoundBackend> OpenSoundBackend(const TSoundOptions& options) {
  TOpenALApi api;
  std::string failure = LoadApi(options.Library, api);
  if (!failure.empty()) return Silent(failure);
  // The game asks for the device by its Windows name; everywhere else that
  // is the default device.
  const bool byDefault = options.Device.empty() || options.Device == "DirectSound3D";
  ALCdevice* device = api.OpenDevice(byDefault ? nullptr : options.Device.c_str());
  if (!device) return Silent("the audio device \"" + options.Device + "\" cannot be opened");
  ALCcontext* context = api.CreateContext(device, nullptr);
  if (!context || !api.MakeContextCurrent(context)) {
    if (context) api.DestroyContext(context);
    api.CloseDevice(device);
    return Silent("no OpenAL context on the audio device \"" + options.Device + "\"");
  }
  const char* name = api.GetDeviceString(device, ALC_DEVICE_SPECIFIER);
  if (Logger) Logger->LogInfo(std::string("Sound device: ") + (name ? name : "?"), LogSource::Sound);
  // A device may have head-related filtering on by its own configuration:
  // the game's setting decides, off unless asked for.
  if (api.IsDeviceExtensionPresent(device, "ALC_SOFT_HRTF"))
    api.ResetDevice = reinterpret_cast<LPALCRESETDEVICESOFT>(api.GetDeviceProcAddress(device, "alcResetDeviceSOFT"));
  const THrtf hrtf = ApplyHrtf(api, device, options.Hrtf);
  if (api.IsDeviceExtensionPresent(device, "ALC_EXT_EFX")) {
    auto resolve = [&](auto& entry, const char* name) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(api.GetProcAddress(name));
    };
    resolve(api.GenFilters, "alGenFilters");
    resolve(api.DeleteFilters, "alDeleteFilters");
    resolve(api.Filteri, "alFilteri");
    resolve(api.Filterf, "alFilterf");
    if (!api.GenFilters || !api.DeleteFilters || !api.Filteri || !api.Filterf) api.GenFilters = nullptr;
  }
  return std::make_unique<TOpenALBackend>(api, device, context, hrtf);
}
