// The game's sounds by name: the looping theme of the menus, and the sound
// events of the scene (OpenAL's Scene). Each call does nothing while there
// is no OpenAL object or no scene, or the event is unknown.
#pragma once
#include <cstdint>
#include <string>

#include "world/geometry.h"

// Makes OpenAL's scene of the events in "data\sound\sounds.ini" (whole run).
void LoadGameSounds();
// The menus: a click on an entry, the highlight moving to another.
void PlayClickSound();
void PlayHoverSound();
// A world sound at its place in the level (level units). Own: the
// listener's own (its steps), which never gives way to another sound.
void PlayWorldSound(const std::string& event, const TVec3& where, float gain = 1, bool own = false);
// The listener's own sound, at the listener; delayMs after now on the scene's clock.
void PlayOwnSound(const std::string& event, float gain = 1, uint32_t delayMs = 0);
// The listener at the camera: its place and view angles in degrees (the
// game's yaw and pitch, as a shot's direction takes them).
void PlaceSoundListener(float x, float y, float z, float yaw, float pitch);
// Once a frame: the scene's clock, delayed sounds, every voice's gain.
void UpdateSounds(uint32_t now);
// The running level's ambience, point sources and floor surfaces, from the
// map's config.ini in its directory (a game path ending in '\'); occlusion
// rays go through its octree, which must live until EndLevelSounds.
void StartLevelSounds(const class TOctree& octree, const std::string& mapDirectory, const std::string& mapName);
void EndLevelSounds();

// Loads "data\sound\vedizi_theme.wav" as music, plays it and loops it;
// returns its index in the music list.
int32_t StartThemeMusic();
// Plays the music unless it is already playing (it is not started over).
void ResumeMusic(int32_t index);
void StopMusic(int32_t index);
