// The game's named sounds on top of the OpenAL lists and the scene.
#include "fx/game_sounds.h"

#include <cmath>

#include "core/config.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "fx/openal.h"
#include "fx/sound_scene.h"
#include "world/view_direction.h"

namespace {

// Null while there is no OpenAL object or before LoadGameSounds has built its scene; every scene
// call below goes through it and then does nothing.
TSoundScene* Scene() { return OpenAL ? OpenAL->Scene.get() : nullptr; }

}  // namespace

// Replaces any earlier scene with one on the OpenAL object's backend; the volume is taken from the
// settings only when they exist.
void LoadGameSounds() {
  if (!OpenAL) return;
  OpenAL->Scene = std::make_unique<TSoundScene>(OpenAL->Backend());
  if (!GameVars) return;
  OpenAL->Scene->SetVolume(GameVars->Audio->SoundVolume());
  // The device opened before the settings were read.
  if (GameVars->Audio->Hrtf()) GameVars->Audio->SetHrtf(true);
}

void PlayWorldSound(const std::string& event, const TVec3& where, float gain, bool own) {
  if (TSoundScene* scene = Scene()) scene->PlayAt(scene->Event(event), where, gain, own);
}

void PlayOwnSound(const std::string& event, float gain, uint32_t delayMs) {
  if (TSoundScene* scene = Scene()) scene->PlayHere(scene->Event(event), gain, delayMs);
}

void PlayClickSound() { PlayOwnSound("click"); }
void PlayHoverSound() { PlayOwnSound("hover"); }

// The orientation is OpenAL's pair of vectors, looking direction then up; up stays +Y whatever the
// pitch. The backend's listener is set even without a scene.
void PlaceSoundListener(float x, float y, float z, float yaw, float pitch) {
  if (!OpenAL) return;
  const float position[3] = {x, y, z};
  const TVec3 forward = ViewDirection(yaw, pitch);
  const float orientation[6] = {forward.x, forward.y, forward.z, 0, 1, 0};
  OpenAL->SetListener(position, orientation);
  if (TSoundScene* scene = Scene()) scene->SetListener({x, y, z});
}

void UpdateSounds(uint32_t now) {
  if (TSoundScene* scene = Scene()) scene->Update(now);
}

void StartLevelSounds(const TOctree& octree, const std::string& mapDirectory, const std::string& mapName) {
  if (TSoundScene* scene = Scene()) scene->StartLevel(octree, TIniFile(HostPath(mapDirectory + "config.ini")), mapName);
}

void EndLevelSounds() {
  if (TSoundScene* scene = Scene()) scene->EndLevel();
}

// Returns -1 without an OpenAL object. LoadSound always appends, so its index is valid even when
// the file failed and the theme stays silent.
int32_t StartThemeMusic() {
  if (!OpenAL) return -1;
  int32_t index = OpenAL->LoadSound("data\\sound\\vedizi_theme.wav", true);
  TAlObject* theme = OpenAL->MusicAt(index);
  theme->Play();
  theme->SetLooping(true);
  return index;
}

// Goes by the object's Playing flag, which Play sets and Stop clears, not by the source's state.
void ResumeMusic(int32_t index) {
  TAlObject* music = OpenAL ? OpenAL->MusicAt(index) : nullptr;
  if (music && !music->Playing) music->Play();
}

void StopMusic(int32_t index) {
  if (TAlObject* music = OpenAL ? OpenAL->MusicAt(index) : nullptr) music->Stop();
}
