// The distance models per kind of sound.
#include "fx/distance_model.h"

#include <algorithm>
#include <cmath>

TDistanceModel DistanceModelOf(TSoundKind kind) {
  switch (kind) {
    case TSoundKind::Gunfire: return {6, 250, 45};
    case TSoundKind::Footstep: return {2, 16};
    case TSoundKind::Impact: return {2.5f, 45};
    case TSoundKind::Voice: return {2.5f, 35};
    case TSoundKind::Item: return {1.5f, 14};
    case TSoundKind::Ambient: return {3, 20};
    case TSoundKind::Interface: break;
  }
  return {1, 1e30f};
}

float DistanceGain(const TDistanceModel& model, float distance) {
  if (!(distance < model.Silent)) return 0;
  if (distance <= model.Reference) return 1;
  const float inverse = model.Reference / distance;
  // The last fifth of the reach fades the inverse law out, so a sound never
  // stops with a step at its edge.
  const float edge = model.Silent * 0.8f;
  const float fade = distance < edge ? 1 : (model.Silent - distance) / (model.Silent - edge);
  return inverse * std::clamp(fade, 0.0f, 1.0f);
}
