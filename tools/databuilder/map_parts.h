// What the map generators share: the common level materials, crates,
// perimeter walls, spawn points with their view and the config.ini that
// lists them. Spawn points stand kStand above the floor they are on (a
// character's bounding sphere centre, about its half height).
#pragma once
#include "data_tree.h"
#include "scene_builder.h"

#include <string>
#include <vector>

constexpr float kStand = 1.0f;

// brick, concrete, wood, crate, metal, tiles and ground.
void LevelMaterials(TSceneBuilder& s);

// A crate of side `size` with its bottom on `floorY`; the crate texture
// covers each face once whatever the size.
void Crate(TSceneBuilder& s, float x, float floorY, float z, float size);

// Four walls of height h around [x0, x1] x [z0, z1], `t` thick, outside it.
void Perimeter(TSceneBuilder& s, const std::string& m, float x0, float z0, float x1, float z1, float h, float t);

// A spawn point and the yaw its player faces, in degrees (0 looks along +x,
// 90 along +z): toward the level, not the wall behind.
struct TSpawn {
  TV3 At;
  float Yaw;
};
struct TSpawns {
  std::vector<TSpawn> Ter, CT;
};

// A map's lights, baked into its map.light (see world/light_settings.h for
// the keys). No sun while SunStrength is 0.
struct TMapLamp {
  TV3 At;
  TColor3 Colour;
  float Strength, Radius;
};
struct TMapLights {
  TV3 SunDirection{0, -1, 0};  // the way the light travels
  TColor3 SunColour{1, 1, 1};
  float SunStrength = 0;
  float SunAngle = 1;  // degrees: the width of soft shadow edges
  TColor3 Sky{0, 0, 0};
  float SkyStrength = 1;
  TColor3 Ambient{0.05f, 0.05f, 0.05f};
  std::vector<TMapLamp> Lamps;
};

// The map's config.ini: its skybox, spawn points and, when given, its lights.
// A map's sound: its ambient loop and the loops that sound from a place.
struct TMapSound {
  struct TSource {
    const char* Sound;
    TV3 At;
    float Radius;
  };
  std::string Ambience;
  std::vector<TSource> Sources;
};

std::string Config(const std::string& skybox, const TSpawns& spawns, const TMapLights* lights = nullptr,
                   const TMapSound* sound = nullptr);

void BuildDepot(TDataTree& tree);  // maps/depot
void BuildTower(TDataTree& tree);  // maps/tower
