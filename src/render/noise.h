// Deterministic noise for pictures made in code (the data builder's textures,
// the HUD font's worn letters): a hash of integer coordinates and a seed,
// value noise that tiles with the given period, and its fractal sum.
#pragma once
#include <cstdint>

uint32_t Hash(int x, int y, uint32_t seed);
float Hash01(int x, int y, uint32_t seed);
float ValueNoise(float x, float y, int period, uint32_t seed);
float Fbm(float x, float y, int period, int octaves, uint32_t seed);
