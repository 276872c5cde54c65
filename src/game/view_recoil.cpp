#include "game/view_recoil.h"

#include <algorithm>
#include <map>

#include "game/shot_spread.h"
#include "world/view_direction.h"

const TRecoilPattern& RecoilForClass(const std::string& weaponClass) {
  // Light guns kick hard but little and come back fast; automatic ones climb
  // less a shot but further over a burst; a sniper's one shot throws the view
  // high and slowly.
  static const TRecoilPattern kPistol{1.2f, 4, {0.2f, -0.3f, 0.3f, -0.2f}, 14};
  static const TRecoilPattern kSmg{0.5f, 5, {0.15f, -0.25f, 0.2f, -0.1f}, 12};
  static const TRecoilPattern kRifle{0.8f, 7, {0.1f, 0.3f, -0.25f, -0.15f}, 12};
  static const TRecoilPattern kSniper{3, 3, {0.3f, -0.3f, 0.3f, -0.3f}, 6};
  static const TRecoilPattern kMachineGun{0.45f, 9, {0.3f, -0.1f, -0.3f, 0.1f}, 10};
  static const std::map<std::string, const TRecoilPattern*> kClasses = {
      {"pistol", &kPistol}, {"revolver", &kPistol}, {"machinepistol", &kSmg}, {"smg", &kSmg},
      {"assault", &kRifle}, {"battle", &kRifle},    {"sniper", &kSniper},     {"mg", &kMachineGun}};
  const auto it = kClasses.find(weaponClass);
  return it == kClasses.end() ? kPistol : *it->second;
}

void TViewRecoil::FollowAim(float pitch) {
  if (pitch > left) climbed = std::max(0.0f, climbed - (pitch - left));
  left = pitch;
}

void TViewRecoil::Fired(const TRecoilPattern& pattern, int32_t cadenceMs, uint32_t now, float& yaw, float& pitch) {
  FollowAim(pitch);
  // A shot after settling began starts a new burst.
  if (static_cast<int32_t>(now - settleFrom) > 0 || climbed <= 0) shots = 0;
  const float lift = std::max(0.0f, std::min({pattern.Climb, pattern.MaxClimb - climbed, pitch + kViewPitchLimit}));
  pitch -= lift;  // positive pitch looks down
  yaw += pattern.Sway[shots % pattern.Sway.size()];
  climbed += lift;
  shots += 1;
  left = pitch;
  settleRate = pattern.Settle;
  settleFrom = now + static_cast<uint32_t>(std::max(cadenceMs, 0) + kSpreadGraceMs);
}

void TViewRecoil::Settle(uint32_t now, float& pitch) {
  if (climbed <= 0) return;
  FollowAim(pitch);
  const int32_t since = static_cast<int32_t>(now - settleFrom);
  if (since <= 0) return;
  const float back = std::min(climbed, settleRate * static_cast<float>(since) / 1000);
  pitch += back;
  climbed -= back;
  left = pitch;
  settleFrom = now;
}
