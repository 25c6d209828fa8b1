// The wipe: part of the image shown by a reveal pattern, the revealed
// amount growing with dDwSize.  Patterns 0 and 1 open from the edges or the
// centre in both directions at once, 2 to 5 open bands of dLineIv pixels one
// after another from one edge, dGapSz of amount apart, and 6 to 9 open from
// the sides or the centre in one direction.
#include <algorithm>

#include "core/int_math.h"
#include "draw/effect_pieces.h"
#include "draw/image_effects.h"
#include "draw/object_draw.h"
#include "engine/scene_resources.h"

namespace hv::elDraw {

using namespace effects;

namespace {

// The strip patterns: k-th band of S pixels from the starting edge, revealed
// to depth min(A - k G, S).  Along the bands, `along` = true for rows
// (patterns 2, 3) and false for columns (4, 5); `fromEnd` for the patterns
// that start at the bottom or right edge.  Only the bands that reach onto
// the source are visited, so a long cell with thin strips costs no more
// than the image has lines.
void WipeStrips(int32_t slot, int64_t x, int64_t y, const platform::Rect& src, int64_t K, int64_t A, int64_t S,
                int64_t G, bool rows, bool fromEnd) {
  const int64_t l = src.left, t = src.top, r = src.right, b = src.bottom;
  const int64_t origin = rows ? t : l;  // first source line
  const int64_t limit = rows ? b : r;   // source end of the rectangle
  const int64_t extent = rows ? SourceHeight(slot) : SourceWidth(slot);
  const int64_t bands = (K + S - 1) / S;
  // Band k covers the lines that can be shown; work out the k whose band
  // can touch source lines [0, extent).
  int64_t kLo = 0, kHi = bands;
  if (!fromEnd) {
    // Lines origin + kS .. origin + kS + S.
    if (origin + S <= 0) kLo = std::max<int64_t>(kLo, (-origin - S) / S);
    kHi = std::min<int64_t>(kHi, extent - origin <= 0 ? 0 : (extent - origin + S - 1) / S);
  } else {
    // Lines ending at origin + K - kS.
    if (origin + K - extent > 0) kLo = std::max<int64_t>(kLo, (origin + K - extent) / S);
    kHi = std::min<int64_t>(kHi, origin + K <= 0 ? 0 : (origin + K + S - 1) / S);
  }
  auto piece = [&](int64_t from, int64_t to, int64_t at) {
    if (rows) Piece(slot, x, y + at, l, from, r, to);
    else Piece(slot, x + at, y, from, t, to, b);
  };
  for (int64_t k = kLo; k < kHi; ++k) {
    const int64_t e = std::min(A - k * G, S);
    if (e <= 0) continue;
    if (!fromEnd) {
      piece(origin + k * S, std::min(origin + k * S + e, limit), k * S);
    } else {
      const int64_t endLine = origin + K - k * S;
      const int64_t start = std::max(endLine - e, origin);
      piece(start, endLine, start - origin);
    }
  }
}

}  // namespace

void DrawWipeReveal(int32_t obj) {
  ObjectFrame f;
  if (!ReadObjectFrame(obj, f)) return;
  const ObjectRecord& rec = *f.rec;
  const int32_t slot = SceneImageSlot(f.image, false);
  const int64_t A = rec.dDwSize(), S = rec.dLineIv(), G = rec.dGapSz();
  const int64_t W = f.cw, H = f.ch, W2 = W >> 1, H2 = H >> 1;
  const int64_t x = f.x, y = f.y;
  const int64_t l = f.src.left, t = f.src.top, r = f.src.right, b = f.src.bottom;
  switch (rec.dDwType()) {
    case 0:
    case 1: {
      // Both directions at once, the shorter one scaled by the cell's
      // proportions.  A cell of 0 or 1 pixels across has no half to scale
      // by: the scaled amount is 0 then.
      int64_t mh, mv;
      if (W > H) {
        mh = std::min(A, W2);
        mv = W2 != 0 ? TruncToInt(static_cast<double>(H2) / static_cast<double>(W2) * static_cast<double>(mh)) : 0;
      } else {
        mv = std::min(A, H2);
        mh = H2 != 0 ? TruncToInt(static_cast<double>(W2) / static_cast<double>(H2) * static_cast<double>(mv)) : 0;
      }
      if (rec.dDwType() == 0) {
        Piece(slot, x, y, l, t, l + mh, b);
        Piece(slot, x, y, l, t, r, t + mv);
        Piece(slot, x + W - mh, y, r - mh, t, r, b);
        Piece(slot, x, y + H - mv, l, b - mv, r, b);
      } else {
        Piece(slot, x + W2 - mh, y + H2 - mv, l + W2 - mh, t + H2 - mv, l + W2 + mh, t + H2 + mv);
      }
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
      // Strips of S <= 0 pixels make no bands: nothing is shown.
      if (S <= 0) break;
      const bool rows = rec.dDwType() <= 3;
      const int64_t K = rows ? H : W;
      if (A > S + (K / S) * G) {
        Piece(slot, x, y, l, t, r, b);
        break;
      }
      if (K <= 0) break;
      WipeStrips(slot, x, y, f.src, K, A, S, G, rows, rec.dDwType() == 2 || rec.dDwType() == 5);
      break;
    }
    case 6: {
      const int64_t a = std::min(A, W2);
      Piece(slot, x, y, l, t, l + a, b);
      Piece(slot, x + W - a, y, r - a, t, r, b);
      break;
    }
    case 7: {
      const int64_t a = std::min(A, W2);
      Piece(slot, x + W2 - a, y, l + W2 - a, t, l + W2 + a, b);
      break;
    }
    case 8: {
      const int64_t a = std::min(A, H2);
      Piece(slot, x, y, l, t, r, t + a);
      Piece(slot, x, y + H - a, l, b - a, r, b);
      break;
    }
    case 9: {
      const int64_t a = std::min(A, H2);
      Piece(slot, x, y + H2 - a, l, t + H2 - a, r, t + H2 + a);
      break;
    }
    default:
      break;  // no such pattern
  }
}

}  // namespace hv::elDraw
