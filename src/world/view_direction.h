// Which way a view looks: the camera turns by pitch, then yaw, so yaw (degrees,
// from +x toward +z) and pitch (degrees, positive looks down) give the forward
// vector (cos p cos y, -sin p, cos p sin y). The camera, the shot, the bots'
// aim, the sound listener and the free spectator all turn by it, so what the
// player sees in the middle of the screen is what a shot hits and a bot aims at.
#pragma once
#include "world/geometry.h"

// How far up or down a view turns, in degrees: the camera's clamp, and the
// bots' own, so none of them looks steeper than a player could.
constexpr float kViewPitchLimit = 80;
// The eye (and the muzzle a shot leaves) sits this far to the left of the
// body's centre, across the view.
constexpr float kEyeSideOffset = 0.2f;

// The unit forward vector of a view.
TVec3 ViewDirection(float yawDeg, float pitchDeg);
// The inverse: the yaw and pitch that look along `direction` (any length but
// zero). A vertical direction keeps yaw 0.
void ViewAngles(const TVec3& direction, float& yawDeg, float& pitchDeg);
// The eye's offset from the body's centre, level, for a view of this yaw.
TVec3 EyeOffset(float yawDeg);
