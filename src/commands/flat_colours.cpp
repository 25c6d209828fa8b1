// Flat colour commands: the vertex colours of an object's flat, which the
// texture is multiplied by when the object is drawn through the 3D device;
// all four corners at once or one corner, so that corners of different
// colours give a gradient.  The vertices' alpha is left as it is.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "d3d/flats.h"

namespace hv {

namespace {

// The flat of the target: the object named by var(a4) when a4 is given,
// else the running object; 0 when it has none (or 3D is not usable).
int32_t TargetFlat(int32_t obj, int32_t a4) {
  const int64_t target = a4 != 0 ? TruncToInt(Var(obj, a4)) : obj;
  return ObjectFlat(target);
}

// Channels from variables in percent: the single-precision factor 0.01
// widened, the products passed on in single precision.
template <void (*Set)(int32_t, float, float, float)>
void FromPercentVariables(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t flat = TargetFlat(obj, a4);
  if (flat == 0) return;
  const double k = static_cast<double>(0.01f);
  Set(flat, static_cast<float>(Var(obj, a1) * k), static_cast<float>(Var(obj, a2) * k),
      static_cast<float>(Var(obj, a3) * k));
}

}  // namespace

// 245: all four corners from constants in ten-thousandths (10000 = full).
void CmdSetFlatColorConst(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const int32_t flat = TargetFlat(obj, a4);
  if (flat == 0) return;
  const double k = static_cast<double>(0.0001f);
  el4D::FlatSetColor(flat, static_cast<float>(a1 * k), static_cast<float>(a2 * k), static_cast<float>(a3 * k));
}

// 246 to 250: all corners, or one, from variables in percent (100 = full).
void CmdSetFlatColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  FromPercentVariables<el4D::FlatSetColor>(obj, a1, a2, a3, a4);
}
void CmdSetFlatTopLeftColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  FromPercentVariables<el4D::FlatSetTopLeftColor>(obj, a1, a2, a3, a4);
}
void CmdSetFlatTopRightColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  FromPercentVariables<el4D::FlatSetTopRightColor>(obj, a1, a2, a3, a4);
}
void CmdSetFlatBottomLeftColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  FromPercentVariables<el4D::FlatSetBottomLeftColor>(obj, a1, a2, a3, a4);
}
void CmdSetFlatBottomRightColor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  FromPercentVariables<el4D::FlatSetBottomRightColor>(obj, a1, a2, a3, a4);
}

}  // namespace hv
