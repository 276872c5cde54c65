// The choice of whom a dead player watches, and the free camera's flight.
#include "game/spectator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/logger.h"
#include "game/characters.h"
#include "world/octree.h"
#include "world/view_direction.h"

namespace {

// Where a character is drawn, seen from its eyes: remote players from their
// smoothed picture, so the watcher sees what everybody else sees of them.
TCamPose EyesOf(const TCharacter& c) {
  // The eye height is the head sphere's centre raised or lowered by however far the drawn position
  // sits from the simulated height c.Y. A picture smoothed 0.2 above the body therefore lifts the
  // eyes by 0.2 as well.
  const TViewPose drawn = c.DrawnPose();
  return {drawn.Position, c.HeadSphere.Centre.y + (drawn.Position.y - c.Y), drawn.Yaw, drawn.Pitch};
}

// Spectating needs a local character that is both playing and dead; any other state sends the
// spectator back to its own view.
bool Spectating(const TCharacter* me) { return me && me->Playing() && me->Dead; }

}  // namespace

// Null, the viewer itself, anyone not playing, the dead and other teams are all rejected.
bool IsLivingMate(const TCharacter* c, const TCharacter& viewer) {
  return c && c != &viewer && c->Playing() && !c->Dead && c->Team == viewer.Team;
}

// Only the sign of step counts. The walk starts one place past from and wraps, so k = n lands back
// on from, which is tried last. The double modulo keeps indices non-negative: n = 5, from = 0, s =
// -1, k = 1 gives ((-1 % 5) + 5) % 5 = 4. With from = -1 and step 1, the walk starts at index 0.
// An empty list skips the loop and gives -1.
int32_t NextLivingMate(const TCharacters& all, const TCharacter& viewer, int32_t from, int step) {
  const int64_t n = all.Count, s = step < 0 ? -1 : 1;
  for (int64_t k = 1; k <= n; ++k) {
    const auto i = static_cast<int32_t>(((from + s * k) % n + n) % n);
    if (IsLivingMate(all.At(i), viewer)) return i;
  }
  return -1;
}

// Squared distances are compared, so no root is needed. The strict comparison lets the lower index
// win a tie. The result is -1 when no mate lives.
int32_t NearestLivingMate(const TCharacters& all, const TCharacter& viewer, const TVec3& from) {
  int32_t best = -1;
  float bestDistance = 0;
  for (int32_t i = 0; i < all.Count; ++i) {
    const TCharacter* c = all.At(i);
    if (!IsLivingMate(c, viewer)) continue;
    const TVec3 d = VecSub(c->Position(), from);
    const float distance = VecDot(d, d);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Leaving the spectating state resets to Self, so each death starts on the player's own body. The
// unsigned subtraction stays correct across a wrap of now. When the watched mate dies or leaves,
// the view moves to the next mate in index order after them, or to the free camera if there is
// none. Free mode is never changed here.
void TSpectator::Update(const TCharacters& all, uint32_t now) {
  const TCharacter* me = all.LocalCharacter;
  if (!Spectating(me)) {
    mode = TWatch::Self;
    watched = -1;
    return;
  }
  if (mode == TWatch::Self) {
    if (now - all.DeathTime >= kOwnBodyMs) Cycle(all, 1);
  } else if (mode == TWatch::Mate && !IsLivingMate(all.At(watched), *me)) {
    const int32_t next = NextLivingMate(all, *me, watched, 1);
    if (next >= 0)
      Watch(all, next);
    else
      StartFree(all);
  }
}

void TSpectator::Cycle(const TCharacters& all, int step) {
  const TCharacter* me = all.LocalCharacter;
  if (!Spectating(me)) return;
  // While a mate is watched, the step walks the index order. From the own body or the free camera,
  // the choice is the mate nearest to the current view's position.
  const int32_t next = mode == TWatch::Mate ? NextLivingMate(all, *me, watched, step)
                                            : NearestLivingMate(all, *me, View(all).Pose.Position);
  if (next >= 0)
    Watch(all, next);
  else if (mode != TWatch::Free)
    StartFree(all);
}

// The log names whom a dead player watched: what a player saw, afterwards.
void TSpectator::Watch(const TCharacters& all, int32_t id) {
  // Callers pass only an index that was just found to be a living mate.
  mode = TWatch::Mate;
  watched = id;
  if (Logger) Logger->LogInfo("watching " + all.At(id)->Name, "Spectator");
}

// The free camera starts where the view was, looking the same way.
void TSpectator::StartFree(const TCharacters& all) {
  // View is read before the mode changes, so the camera starts from the previous pose. Its height
  // is the eye height, not the body's position.
  const TCamPose from = View(all).Pose;
  freeEye = {from.Position.x, from.EyeHeight, from.Position.z};
  freeYaw = from.Yaw;
  freePitch = from.Pitch;
  mode = TWatch::Free;
  watched = -1;
  if (Logger) Logger->LogInfo("free camera", "Spectator");
}

void TSpectator::SetFree(const TCharacters& all, bool free) {
  if (free) {
    StartFree(all);
  } else {
    // Back on the own body, the next Update moves to the nearest mate at once if kOwnBodyMs has
    // already passed since death.
    mode = TWatch::Self;
    watched = -1;
  }
}

void TSpectator::SetFreeView(float yaw, float pitch) {
  // Non-finite angles are dropped, and the previous view is kept.
  if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
  freeYaw = yaw;
  freePitch = pitch;
}

void TSpectator::Fly(const TMoveInput& input, int32_t ms, const TOctree* octree) {
  if (mode != TWatch::Free || input.CursorVisible) return;
  const double forward = (input.Forward ? 1 : 0) - (input.Backward ? 1 : 0);
  const double right = (input.Right ? 1 : 0) - (input.Left ? 1 : 0);
  // Negative ms counts as no time passed. Opposite keys cancel, leaving forward or right at 0.
  const double step = input.Speed * std::max(ms, 0) / 400 * kFlySpeedFactor;
  if ((forward == 0 && right == 0) || !(step > 0) || !std::isfinite(step)) return;
  // Along the view as a shot leaves it (a positive pitch looks down); the
  // sideways keys as walking turns them, level.
  const TVec3 view = ViewDirection(freeYaw, freePitch);
  const double yaw = freeYaw * std::numbers::pi / 180;
  // The sideways axis is (-sin yaw, 0, cos yaw); at yaw 0 it is +z.
  const double dx = forward * view.x - right * std::sin(yaw);
  const double dy = forward * view.y;
  const double dz = forward * view.z + right * std::cos(yaw);
  // Normalising makes forward plus sideways move as far as one key alone, rather than about 1.41
  // times as far.
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(length > 0)) return;
  freeEye.x += static_cast<float>(dx / length * step);
  freeEye.y += static_cast<float>(dy / length * step);
  freeEye.z += static_cast<float>(dz / length * step);
  if (!octree || !octree->Root) return;
  const TVec3& c = octree->Root->Centre;
  const float h = octree->Root->HalfSize;
  // The eye is kept inside the octree root's cube, centre ± HalfSize on each axis.
  freeEye.x = std::clamp(freeEye.x, c.x - h, c.x + h);
  freeEye.y = std::clamp(freeEye.y, c.y - h, c.y + h);
  freeEye.z = std::clamp(freeEye.z, c.z - h, c.z + h);
}

TSpectatorView TSpectator::View(const TCharacters& all) const {
  // The free camera reports no watched id (-1).
  if (mode == TWatch::Free) return {{freeEye, freeEye.y, freeYaw, freePitch}, -1};
  if (mode == TWatch::Mate)
    if (const TCharacter* c = all.At(watched)) return {EyesOf(*c), watched};
  const TCharacter* me = all.LocalCharacter;
  // With no local character, the result is a default-constructed view.
  if (!me) return {};
  return {EyesOf(*me), me->Id};
}
