// Animation commands: linking an animation set, switching the current
// animation, and the animation delay tick.  Frames are numbered row by row
// across the object's image; the cell of the current frame becomes the
// source rectangle.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "draw/image_table.h"
#include "engine/animation_set.h"
#include "engine/cell_layout.h"
#include "engine/scene_resources.h"

namespace hv {

namespace {

// The width of the image slot behind scene image i: its surface form, else
// its texture, else its second form; 0 when the scene has none of them.
int32_t SceneImageWidth(int32_t image) {
  int32_t slot = SceneImageSlot(image, false);
  if (slot < 0) return 0;  // not an image of the scene
  if (slot == 0) slot = SceneTextureSlot(image);
  if (slot == 0) slot = SceneImageSlot(image, true);
  if (slot <= 0 || slot >= kImageSlots) return 0;
  return ImageTable[slot].width;
}

void ShowFrame(ObjectRecord& r, int32_t frame) {
  r.set_cNowFrm(static_cast<int16_t>(Low16(frame)));
  LayOutCell(r, r.cNowFrm());
  r.set_animLastShown(r.cNowAnm());
}

}  // namespace

// 54: links set record a3 or var(a4) (a kind-9 record) and starts animation
// a1 or var(a2) of the object's set from its first frame.
void CmdSetAnimationSet(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t setIndex = OpInt(r, a4, a3);
  const ObjectRecord* linked = setIndex != 0 ? RecordAt(setIndex) : nullptr;
  if (linked && linked->kind() == kKindAnimationSet) {
    r.set_animSet(setIndex);
    r.set_cellWidth(linked->i(animsetf::cellWidth));
    r.set_cellHeight(linked->i(animsetf::cellHeight));
    const int32_t image = linked->i(animsetf::image);
    r.set_dBMPID(image);
    // Cells per row from the image width; a cell width of 0 or an image
    // the scene does not have leaves it as it was.
    const int32_t width = SceneImageWidth(image);
    if (width != 0 && r.cellWidth() != 0) r.set_cellsPerRow(DivTrunc(width, r.cellWidth()));
  }
  const ObjectRecord* set = AnimationSetOf(r);
  if (!set) return;
  const int32_t n = Low16(OpInt(r, a2, a1));
  if (!IsAnimationNumber(n)) return;
  r.set_cNowAnm(static_cast<int16_t>(n));
  ShowFrame(r, AnimFirstFrame(*set, n));
  r.set_cAnmCnt(r.cAnimSp());
}

// 238: switches to animation a1 or var(a2), keeping the frame's place in
// the animation; a place past the new animation's end starts it over.  The
// animation already shown is left as it is.
void CmdSetAnimation(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const ObjectRecord* set = AnimationSetOf(r);
  if (!set) return;
  const int32_t n = Low16(OpInt(r, a2, a1));
  if (!IsAnimationNumber(n)) return;
  const int32_t old = r.cNowAnm();
  int32_t offset = IsAnimationNumber(old) ? Low16(WrapSub(r.cNowFrm(), Low16(AnimFirstFrame(*set, old)))) : 0;
  if (offset < 0) offset = 0;
  r.set_cNowAnm(static_cast<int16_t>(n));
  if (n == r.animLastShown()) return;
  const int32_t first = Low16(AnimFirstFrame(*set, n));
  int32_t frame = Low16(WrapAdd(first, offset));
  if (frame > Low16(AnimLastFrame(*set, n))) frame = first;
  ShowFrame(r, frame);
}

// 179: counts the animation delay without stepping the frame; when the
// delay is over (or the animation changed) the frame is kept inside the
// current animation and its cell laid out.  var(a1) := 0 (nothing done),
// 1 (delay over), 2 (held on the first frame) or 3 (held on the last).
void CmdAnimationTick(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  SetVar(r, a1, 0);
  const ObjectRecord* set = AnimationSetOf(r);
  const int32_t n = r.cNowAnm();
  if (!set || !IsAnimationNumber(n) || r.state() == kStateStopped) return;
  if (r.cAnmCnt() != 0 && n == r.animLastShown()) {
    r.set_cAnmCnt(WrapSub(r.cAnmCnt(), 1));
    return;
  }
  SetVar(r, a1, 1);
  const int32_t first = AnimFirstFrame(*set, n);
  if (r.cNowFrm() <= first) {
    r.set_cNowFrm(static_cast<int16_t>(Low16(first)));
    SetVar(r, a1, 2);
  }
  const int32_t last = AnimLastFrame(*set, n);
  if (r.cNowFrm() >= last) {
    r.set_cNowFrm(static_cast<int16_t>(Low16(last)));
    SetVar(r, a1, 3);
  }
  ShowFrame(r, r.cNowFrm());
  r.set_cAnmCnt(r.cAnimSp());
}

}  // namespace hv
