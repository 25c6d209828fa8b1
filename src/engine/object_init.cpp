// Object initialisation: the starting values of an object's working fields.
#include "engine/object_init.h"

#include "engine/cell_layout.h"
#include "engine/object_table.h"

namespace hv {

// 17: derives the working fields of record obj from its initial ones:
// positions, velocities, path progress, animation, effect cells, counters
// and the source rectangle.  State, kind, parent, cActEvt, move angle and
// speed, dAngle and the user variables are left alone.
void CmdInitObject(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  ObjectRecord* rp = g_objects.at(obj);
  if (!rp) return;
  ObjectRecord& r = *rp;

  r.set_cXpos(static_cast<float>(r.cInitX()));
  r.set_cXnpos(static_cast<float>(r.cInitX()));
  r.set_cYpos(static_cast<float>(r.cInitY()));
  r.set_cYnpos(static_cast<float>(r.cInitY()));
  r.set_cZpos(static_cast<float>(r.initZ()));
  r.set_cZnpos(static_cast<float>(r.initZ()));

  r.set_cXadd(0.0f);
  r.set_cYadd(0.0f);
  r.set_cZadd(0.0f);
  r.set_cXlsadd(0.0f);
  r.set_cYlsadd(0.0f);

  r.set_cPtNPoi(0);
  if (r.cPthEvt() != 0) {
    if (const ObjectRecord* path = g_objects.at(r.cPthEvt()))
      r.set_cPtNSpd(path->pathPoint(0).op == 13 ? 0.0f : path->f(pathf::initialSpeed));
  }
  r.set_cPtWait(0);
  r.set_pathBaseX(0);
  r.set_pathBaseY(0);

  r.set_cNowAnm(r.initAnim());
  r.set_animLastShown(r.initAnim());
  r.set_cNowFrm(r.initFrame());

  r.set_effectCell0(1);
  r.set_effectCell1(0.0f);
  r.set_effectCell2(0.0f);
  r.set_effectCell3(0.0f);

  r.set_cAnmCnt(r.cAnimSp());
  r.set_cNowFlg(0);
  r.set_cScrCnt(1);

  if (r.animSet() != 0) {
    LayOutCell(r, r.cNowFrm());
  } else {
    r.set_dDrawX1(r.initSrcLeft());
    r.set_dDrawY1(r.cAnimY());
    r.set_dDrawX2(r.initSrcRight());
    r.set_dDrawY2(r.initSrcBottom());
  }
}

}  // namespace hv
