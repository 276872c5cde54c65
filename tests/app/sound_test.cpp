// Sound playback with the shipped sounds: on OpenAL's null output (the
// sources' real state is read back from OpenAL), without OpenAL or a device,
// and on a backend made to fail, one operation at a time. The theme is a
// music object of its own; every other sound is an event of the scene,
// played on its pool of voices.
#include <AL/al.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>

#include "app/game.h"
#include "core/config.h"
#include "core/logger.h"
#include "fx/game_sounds.h"
#include "fx/openal.h"
#include "fx/sound_scene.h"
#include "fx/wav_file.h"
#include "test_support.h"

namespace {

// Reads a source's or buffer's state from the OpenAL the game loaded.
struct TAlProbe {
  TAlProbe() {
    void* lib = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return;
    getSourcei = reinterpret_cast<LPALGETSOURCEI>(dlsym(lib, "alGetSourcei"));
    getSourcef = reinterpret_cast<LPALGETSOURCEF>(dlsym(lib, "alGetSourcef"));
    getBufferi = reinterpret_cast<LPALGETBUFFERI>(dlsym(lib, "alGetBufferi"));
  }
  int Source(unsigned source, int param) const {
    ALint v = -1;
    getSourcei(source, param, &v);
    return v;
  }
  float Float(unsigned source, int param) const {
    ALfloat v = -1;
    getSourcef(source, param, &v);
    return v;
  }
  float Gain(unsigned source) const { return Float(source, AL_GAIN); }
  int Buffer(unsigned buffer, int param) const {
    ALint v = -1;
    getBufferi(buffer, param, &v);
    return v;
  }
  LPALGETSOURCEI getSourcei = nullptr;
  LPALGETSOURCEF getSourcef = nullptr;
  LPALGETBUFFERI getBufferi = nullptr;
};

// Runs in the build's bin directory, where the data tree is, with a fresh
// configuration; everything created here is freed again.
class Sound : public testing::Test {
 protected:
  void SetUp() override {
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(GRIMVALE_BIN_DIR);
    FreeAll();
  }
  void TearDown() override {
    FreeAll();
    std::filesystem::current_path(oldDir);
  }
  // Frees what a test made and starts the log afresh, for the next case of a table.
  void FreeAll() {
    delete Game;
    Game = nullptr;
    delete OpenAL;
    OpenAL = nullptr;
    delete GameVars;
    GameVars = nullptr;
    Logger->Flush();
    logStart = ReadFile(Logger->LogPath()).size();
  }
  void ReadConfig(const std::string& text = "") {
    WriteFile(dir / "config.ini", text);
    GameVars = new TgameVariabeln(dir / "config.ini");
  }
  void OpenRealAudio() {
    OpenAL = new TOpenALclass();
    ASSERT_TRUE(OpenAL->Audible()) << "OpenAL's null output should open (ALSOFT_DRIVERS=null)";
    al = TAlProbe();
    ASSERT_NE(al.getSourcei, nullptr);
  }
  // What the log got since the test began.
  std::string NewLog() const {
    Logger->Flush();
    return ReadFile(Logger->LogPath()).substr(logStart);
  }
  TempDir dir;
  TAlProbe al;
  std::filesystem::path oldDir;
  size_t logStart = 0;
};

TEST_F(Sound, ThemeLoopsInTheMenuStopsInGameAndIsNotStartedOver) {
  ReadConfig();
  ASSERT_NO_FATAL_FAILURE(OpenRealAudio());
  Game = new Tgame();
  Game->ThemeMusic = StartThemeMusic();
  const TAlObject* theme = OpenAL->MusicAt(Game->ThemeMusic);
  ASSERT_NE(theme, nullptr);
  ASSERT_TRUE(theme->Audible());
  const unsigned source = theme->Source.SourceName;
  TWavData wav;
  LoadWavFile("data\\sound\\vedizi_theme.wav", wav);
  EXPECT_EQ(al.Buffer(theme->Buffer.BufferName, AL_SIZE), wav.Size);
  EXPECT_EQ(al.Source(source, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(al.Source(source, AL_LOOPING), AL_TRUE);

  Game->SetInGame(true);
  EXPECT_EQ(al.Source(source, AL_SOURCE_STATE), AL_STOPPED);
  Game->SetInGame(false);
  EXPECT_EQ(al.Source(source, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(al.Source(source, AL_LOOPING), AL_TRUE);

  // Another switch to the menu (an error report does one) lets it play on.
  int offset = 0;
  for (int i = 0; i < 100 && offset == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    offset = al.Source(source, AL_SAMPLE_OFFSET);
  }
  ASSERT_GT(offset, 0) << "the null output never advanced the theme";
  Game->SetInGame(false);
  EXPECT_GE(al.Source(source, AL_SAMPLE_OFFSET), offset);
}

// The voices the scene plays on, and which of them sound now.
std::vector<unsigned> SoundingSources(const TAlProbe& al) {
  std::vector<unsigned> playing;
  for (ALuint source = 1; source < 200; ++source)
    if (al.Source(source, AL_SOURCE_STATE) == AL_PLAYING) playing.push_back(source);
  return playing;
}

TEST_F(Sound, EventsPlayOnTheScenesVoicesAtTheListenerOrInTheLevel) {
  ReadConfig();
  ASSERT_NO_FATAL_FAILURE(OpenRealAudio());
  LoadGameSounds();
  ASSERT_NE(OpenAL->Scene, nullptr);
  TSoundScene& scene = *OpenAL->Scene;
  EXPECT_EQ(scene.Voices().Count(), TVoicePool::kVoices);
  const int32_t click = scene.Event("click");
  ASSERT_GE(click, 0);
  ASSERT_EQ(scene.Bank().At(click)->Takes.size(), 2u);
  const uint32_t here = scene.PlayHere(click);
  ASSERT_NE(here, 0u);
  std::vector<unsigned> playing = SoundingSources(al);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(al.Source(playing[0], AL_SOURCE_RELATIVE), AL_TRUE);  // at the listener
  // The take is one of the event's buffers.
  const int buffer = al.Source(playing[0], AL_BUFFER);
  const auto& takes = scene.Bank().At(click)->Takes;
  EXPECT_TRUE(std::any_of(takes.begin(), takes.end(), [&](const TSoundTake& t) { return static_cast<int>(t.Buffer) == buffer; }));

  // Another player's shot sounds from its place, its gain set by the game's
  // distance model with OpenAL's own attenuation off.
  PlaceSoundListener(0, 1, 0, 90, 0);
  scene.Stop(here);
  const uint32_t shot = scene.PlayAt(scene.Event("fire_pistol"), {12, 1, 5});
  ASSERT_NE(shot, 0u);
  playing = SoundingSources(al);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(al.Source(playing[0], AL_SOURCE_RELATIVE), AL_FALSE);
  EXPECT_EQ(al.Float(playing[0], AL_ROLLOFF_FACTOR), 0.0f);
  const float expected = DistanceGain(DistanceModelOf(TSoundKind::Gunfire), 13) * 0.75f;  // volume 0.75
  EXPECT_NEAR(al.Gain(playing[0]), expected * scene.Voices().MixScale(), expected * 0.11f);  // within the take's gain spread

  // Beyond the gunfire's FarBeyond the distant version plays instead.
  scene.Stop(shot);
  scene.PlayAt(scene.Event("fire_pistol"), {100, 1, 0});
  playing = SoundingSources(al);
  ASSERT_EQ(playing.size(), 1u);
  const auto& far = scene.Bank().At(scene.Event("fire_pistol_far"))->Takes;
  EXPECT_TRUE(std::any_of(far.begin(), far.end(), [&](const TSoundTake& t) {
    return static_cast<int>(t.Buffer) == al.Source(playing[0], AL_BUFFER);
  }));
}

TEST_F(Sound, VolumesComeFromTheSettingsAndActAtOnceOnTheirOwnList) {
  ReadConfig("[TAudioConfig]\nSoundVolume=0.5\nMusicVolume=0.25\n");
  ASSERT_NO_FATAL_FAILURE(OpenRealAudio());
  const TAlObject* theme = OpenAL->MusicAt(StartThemeMusic());
  LoadGameSounds();
  TSoundScene& scene = *OpenAL->Scene;
  // A loop at the listener: nothing of distance or spread in its gain.
  const uint32_t ambience = scene.PlayHere(scene.Event("ambient_arena"));
  const float ambienceGain = scene.Bank().At(scene.Event("ambient_arena"))->Description.Gain;
  auto gains = [&] {
    UpdateSounds(1000);
    return std::vector<float>{scene.Voices().GainOf(ambience) / ambienceGain, al.Gain(theme->Source.SourceName)};
  };
  EXPECT_EQ(gains(), (std::vector<float>{0.5f, 0.25f}));
  GameVars->Audio->SetSoundVolume(0.3f);
  EXPECT_EQ(gains(), (std::vector<float>{0.3f, 0.25f}));
  GameVars->Audio->SetMusicVolume(0.6f);
  EXPECT_EQ(gains(), (std::vector<float>{0.3f, 0.6f}));
  GameVars->Audio->SetSound(false);
  EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.6f}));
  GameVars->Audio->SetMusic(false);
  EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(Sound, MissingFileSilencesOnlyThatSound) {
  ReadConfig();
  ASSERT_NO_FATAL_FAILURE(OpenRealAudio());
  int32_t missing = OpenAL->LoadSound("data\\sound\\missing.wav", false);
  ASSERT_NE(OpenAL->Sound(missing), nullptr);
  EXPECT_FALSE(OpenAL->Sound(missing)->Audible());
  EXPECT_NE(NewLog().find("ERROR Sound: Cannot open WAV file data\\sound\\missing.wav"), std::string::npos) << NewLog();
  LoadGameSounds();
  PlayClickSound();
  EXPECT_EQ(SoundingSources(al).size(), 1u);
}

// HRTF is off unless asked for; asked for, it is on only where the device
// does it, and the setting says what the device did.
TEST_F(Sound, HrtfIsOffByDefaultAndOnOnlyWhereTheDeviceHasIt) {
  ReadConfig();
  EXPECT_FALSE(GameVars->Audio->Hrtf());
  ASSERT_NO_FATAL_FAILURE(OpenRealAudio());
  EXPECT_EQ(OpenAL->Backend().Hrtf(), THrtf::Off);
  GameVars->Audio->SetHrtf(true);
  EXPECT_EQ(GameVars->Audio->Hrtf(), OpenAL->Backend().Hrtf() == THrtf::On);
  EXPECT_NE(OpenAL->Backend().Hrtf(), THrtf::Off);  // asked for: on, or known to be unavailable
  GameVars->Audio->SetHrtf(false);
  EXPECT_FALSE(GameVars->Audio->Hrtf());
  EXPECT_EQ(OpenAL->Backend().Hrtf(), THrtf::Off);
  FreeAll();
  // A device without it: the setting stays off, and the config keeps that.
  ReadConfig("[TAudioConfig]\nHRTF=1\n");
  EXPECT_TRUE(GameVars->Audio->Hrtf());
  OpenAL = new TOpenALclass(NullSoundBackend());
  LoadGameSounds();
  EXPECT_FALSE(GameVars->Audio->Hrtf());
}

// No OpenAL library, or no device: one log line, then every call does nothing
// and the game's indices and settings still work.
TEST_F(Sound, WithoutOpenALOrDeviceTheGameRunsSilent) {
  struct Case {
    const char* name;
    TSoundOptions options;
    const char* logged;
  };
  const Case cases[] = {
      {"no library", {"libgrimvale-no-such-openal.so", "DirectSound3D"}, "the OpenAL library libgrimvale-no-such-openal.so cannot be loaded"},
      {"no device", {"libopenal.so.1", "Grimvale Test Device"}, "the audio device \"Grimvale Test Device\" cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadConfig();
    OpenAL = new TOpenALclass(c.options);
    EXPECT_FALSE(OpenAL->Audible());
    Game = new Tgame();
    Game->ThemeMusic = StartThemeMusic();
    LoadGameSounds();
    OpenAL->LoadSound("data\\sound\\missing.wav", false);
    PlayClickSound();
    PlayWorldSound("fire_pistol", {1, 2, 3});
    UpdateSounds(10);
    Game->SetInGame(true);
    Game->SetInGame(false);
    GameVars->Audio->SetSoundVolume(0.4f);
    EXPECT_EQ(Game->ThemeMusic, 0);
    EXPECT_EQ(OpenAL->Scene->Voices().Count(), 0);  // nothing to play on
    EXPECT_FLOAT_EQ(OpenAL->Scene->Volume(), 0.4f);
    std::string log = NewLog();
    EXPECT_NE(log.find(std::string("INFO Sound: No sound: ") + c.logged), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    FreeAll();
  }
}

// What a backend made and has not given back, kept by the test: the sound
// system deletes its backend, and the count is read after that.
struct TBackendCounts {
  std::set<unsigned> buffers, sources;
  int plays = 0;
};

// A backend that counts what is alive and fails one named operation once.
class TFailingBackend : public TSoundBackend {
 public:
  TFailingBackend(std::string failing, TBackendCounts& counts)
      : buffers(counts.buffers), sources(counts.sources), plays(counts.plays), failing(std::move(failing)) {}
  bool Audible() const override { return true; }
  unsigned CreateBuffer() override {
    Fail("CreateBuffer", "Cannot create Buffer");
    return Born(buffers);
  }
  void DeleteBuffer(unsigned buffer) override {
    Fail("DeleteBuffer", "Cannot delete Buffer");
    buffers.erase(buffer);
  }
  void FillBuffer(unsigned, const TWavData&) override { Fail("FillBuffer", "Cannot assign wave data to buffer"); }
  unsigned CreateSource() override {
    Fail("CreateSource", "Cannot create Source");
    return Born(sources);
  }
  void DeleteSource(unsigned source) override {
    Fail("DeleteSource", "Cannot delete Source");
    sources.erase(source);
  }
  void AttachBuffer(unsigned, unsigned) override {}
  void ApplySettings(unsigned, const TSourceSettings&) override {}
  void Play(unsigned) override { ++plays; }
  void Stop(unsigned) override {}

  std::set<unsigned>& buffers;
  std::set<unsigned>& sources;
  int& plays;

 private:
  void Fail(const std::string& operation, const char* text) {
    if (operation != failing) return;
    failing.clear();
    throw EOpenALError(text);
  }
  unsigned Born(std::set<unsigned>& alive) {
    alive.insert(++lastName);
    return lastName;
  }
  std::string failing;
  unsigned lastName = 0;
};

// One failed operation costs one take or one voice, never the rest, and
// whatever was made is given back.
TEST_F(Sound, OpenALErrorsAreLoggedAndCostOnlyWhatFailed) {
  struct Case {
    const char* failing;
    const char* logged;
  };
  const Case cases[] = {
      {"CreateBuffer", "ERROR Sound: Cannot create Buffer: data\\sound\\"},
      {"CreateSource", "ERROR Sound: Cannot create Source: 31 of 32 voices"},
      {"FillBuffer", "ERROR Sound: Cannot assign wave data to buffer: data\\sound\\"},
      {"DeleteSource", "ERROR Sound: Cannot delete Source"},
      {"DeleteBuffer", "ERROR Sound: Cannot delete Buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    ReadConfig();
    TBackendCounts backend;
    OpenAL = new TOpenALclass(std::make_unique<TFailingBackend>(c.failing, backend));
    LoadGameSounds();
    PlayClickSound();
    PlayWorldSound("fire_pistol", {3, 0, 0});
    EXPECT_EQ(backend.plays, 2);
    delete OpenAL;  // the delete cases fail here, without throwing
    OpenAL = nullptr;
    const bool leftOver = std::string(c.failing).rfind("Delete", 0) == 0;
    EXPECT_EQ(backend.buffers.size() + backend.sources.size(), leftOver ? 1u : 0u);
    EXPECT_NE(NewLog().find(c.logged), std::string::npos) << NewLog();
    FreeAll();
  }
}

}  // namespace
