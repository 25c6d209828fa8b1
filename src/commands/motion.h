// Arithmetic shared by the movement, input movement and hit-test commands:
// centres, angles of vectors, the polar pair derived from a velocity, and
// the push of a next position along an angle.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/angles.h"
#include "engine/object_record.h"
#include "engine/variables.h"
#include "core/runtime_options.h"

namespace hv::motion {

// Round half away from zero, then truncate toward zero.
inline int32_t RoundHalfAway(double q) { return TruncToInt(q >= 0 ? q + 0.5 : q - 0.5); }

// Angle of the screen vector (dx, dy) in m steps per turn: atan2(dx, -dy)
// over the step, rounded half away from zero, plus m when negative.  The
// zero vector gives atan2(0, -0), a half turn.
inline int32_t AngleOfVector(int32_t m, double dx, double dy) {
  int32_t a = RoundHalfAway(std::atan2(dx, -dy) / (2 * std::numbers::pi / m));
  if (a < 0) a += m;
  return a;
}

// The same in the game's angle units S.
inline int32_t AngleInUnits(double dx, double dy) { return AngleOfVector(g_options.angle.perTurn, dx, dy); }

// Centre of a record: its next position plus its centre offset.
inline double CentreX(const ObjectRecord& r) { return static_cast<double>(r.cXnpos()) + r.centreX(); }
inline double CentreY(const ObjectRecord& r) { return static_cast<double>(r.cYnpos()) + r.centreY(); }

// Vector from a's centre to b's centre, each component rounded to a float.
struct CentreVector {
  float dx, dy;
};
inline CentreVector CentreToCentre(const ObjectRecord& a, const ObjectRecord& b) {
  return {static_cast<float>(CentreX(b) - CentreX(a)), static_cast<float>(CentreY(b) - CentreY(a))};
}

// dx^2 + dy^2 rounded to a float, the sum every distance is the root of.
inline float SquaredLength(float dx, float dy) {
  return static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

// The polar pair recomputed from the velocity: cMAngle := the angle of
// (cXadd, cYadd) in S units, cMSpeed := its length.
inline void PolarFromVelocity(ObjectRecord& r) {
  const float x = r.cXadd(), y = r.cYadd();
  r.set_cMAngle(AngleInUnits(x, y));
  r.set_cMSpeed(static_cast<float>(std::sqrt(static_cast<double>(SquaredLength(x, y)))));
}

// Moves the next position along angle (S units) by distance hundredths of
// a pixel: d := distance x 0.01f rounded to a float, and each product with
// the sine table rounded to a float before it is added.
inline void MoveNextAlongAngle(ObjectRecord& r, int32_t angle, int32_t distance) {
  const int32_t a = angle & g_options.angle.mask;
  const float d = static_cast<float>(static_cast<double>(distance) * static_cast<double>(0.01f));
  r.set_cXnpos(r.cXnpos() + static_cast<float>(SinUnits(a) * d));
  r.set_cYnpos(r.cYnpos() + static_cast<float>(NegCosUnits(a) * d));
}

}  // namespace hv::motion
