// View angles, their clamp, and the view transform of each camera mode.
#include "app/camera.h"

#include <cmath>
#include <numbers>

TCam* Cam = nullptr;

void TCam::Reset(float& characterYaw, float& characterPitch) {
  Yaw = 0;
  Pitch = 0;
  Clamp(characterYaw, characterPitch);
}

void TCam::Clamp(float& characterYaw, float& characterPitch) {
  if (!(Pitch >= -kPitchLimit)) Pitch = -kPitchLimit;
  if (Pitch > kPitchLimit) Pitch = kPitchLimit;
  if (!std::isfinite(Yaw)) Yaw = std::isfinite(characterYaw) ? characterYaw : 0;
  characterYaw = Yaw;
  characterPitch = Pitch;
}

namespace {

// Column-major 4 x 4 matrices in double; each operation multiplies on the
// right, as glRotate and glTranslate do.
struct TMat {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  void Multiply(const double o[16]) {
    double r[16];
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o[c * 4 + k];
        r[c * 4 + row] = sum;
      }
    std::copy(r, r + 16, m);
  }
  // About the x axis (pitch) or the y axis (yaw), by degrees.
  void RotateX(double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double r[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    Multiply(r);
  }
  void RotateY(double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double r[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    Multiply(r);
  }
  void Translate(double x, double y, double z) {
    const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    Multiply(t);
  }
};

}  // namespace

bool TCam::ViewMatrix(const TCamPose& pose, int mode, float out[16]) {
  if (mode < 0 || mode >= kModes) return false;
  const double x = pose.Position.x, h = pose.EyeHeight, z = pose.Position.z;
  TMat view;
  view.RotateX(pose.Pitch);
  view.RotateY(double{pose.Yaw} + 90);
  switch (mode) {
    case 0: {  // first person, the eye to the left like the shot's origin
      const TVec3 eye = EyeOffset(pose.Yaw);
      view.Translate(-x - eye.x, -h, -z - eye.z);
      break;
    }
    case 1:
      view.Translate(-x, -h, -z);
      view.Translate(0.5, 0, 0.5);
      break;
    case 2:  // from 5 units above the head
      view.Translate(-x, -h, -z);
      view.Translate(0, -5, 0);
      break;
    default: {  // on a unit sphere around the head, behind the view direction
      const TVec3 forward = ViewDirection(pose.Yaw, pose.Pitch);
      view.Translate(-x + forward.x, -h + forward.y, -z + forward.z);
      break;
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(view.m[i]);
  return true;
}
