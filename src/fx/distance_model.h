// How loud a placed sound is at a distance, by kind: full within Reference,
// then falling as Reference / distance (the inverse law OpenAL's own model
// follows) and faded to nothing at Silent, so that a kind's reach is a
// property of the game, not of the output. Gunfire carries across a map,
// footsteps about 15 m, impacts between. The sound code hands OpenAL the
// result and leaves its own attenuation off, so one number says how loud a
// voice is, for the mix as for the tests.
#pragma once
#include "fx/sound_description.h"

struct TDistanceModel {
  float Reference = 1;  // full volume within
  float Silent = 30;    // nothing beyond
  // Beyond this an event with a distant version plays that instead.
  float FarBeyond = 1e30f;
};

TDistanceModel DistanceModelOf(TSoundKind kind);
// The gain at distance; 1 within Reference, 0 from Silent on (and for a NaN).
float DistanceGain(const TDistanceModel& model, float distance);
